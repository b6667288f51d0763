#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

class PlayerDamageController;

/// The rabbit's damage entry point. The rabbit has no hit points: a hit opens a damage time through the
/// damage controller.
class PlayerHealth : public engine::Component {
public:
    /// Hidden when the component starts; nothing shows it again.
    engine::Ref<engine::GameObject> deathCanvas;
    engine::Ref<PlayerDamageController> playerDamageController;

    /// Forwards to the damage controller and ignores whether the hit was taken.
    void TakeDamage();

    void Start() override;
    static void Describe(engine::Fields<PlayerHealth>& fields);
};

}  // namespace game
