#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace game {

class Boss;
class NextBoss;

/// The HUD's boss health bar: `slider` shows the current boss's health against its maximum (0 to 1),
/// and `bar` is on show only while there is a current boss: the first of `bosses` that is active and
/// whose health has not run out, with none of `successions` (the handovers between bosses) under way. So the bar is
/// hidden while one boss hands over to the next, after the last boss falls and once a lost play has cleared the field.
/// Checked after every frame's updates (a hit of this frame shows in this frame's picture).
///
/// It sits on an object that stays active (the bar's parent), since it hides and shows `bar`.
class BossHealthBar : public engine::Component {
public:
    engine::Ref<engine::GameObject> bar;
    engine::Ref<engine::Slider> slider;
    /// The stage's bosses and the successions between them, in the scene (inactive ones included).
    std::vector<engine::Ref<Boss>> bosses;
    std::vector<engine::Ref<NextBoss>> successions;

    /// The boss the bar follows now; null when it is hidden.
    Boss* CurrentBoss() const;

    void Awake() override;
    void LateUpdate() override;
    static void Describe(engine::Fields<BossHealthBar>& fields);
};

}  // namespace game
