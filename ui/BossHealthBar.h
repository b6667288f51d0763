#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class Boss;

/// The HUD's boss health bar: `slider` shows the current boss's health against its maximum (0 to 1),
/// and `bar` is on show only while there is a current boss: an active boss whose health has not run
/// out, with no boss succession under way. So the bar is hidden while one boss hands over to the next,
/// after the last boss falls and once a lost play has cleared the field. Checked after every frame's
/// updates (a hit of this frame shows in this frame's picture).
///
/// It sits on an object that stays active (the bar's parent), since it hides and shows `bar`.
class BossHealthBar : public engine::Component {
public:
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::Slider> slider;

    /// The boss the bar follows now; null when it is hidden.
    static Boss* CurrentBoss();

    void Awake() override;
    void LateUpdate() override;
    static void Describe(engine::Fields<BossHealthBar>& fields);
};

}  // namespace game
