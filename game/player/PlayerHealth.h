#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

class MoveWithinArea;
class PlayerDamageController;

/// The rabbit's damage entry point. The rabbit has no hit points: a hit opens a damage time through the
/// damage controller. Bosses (tag "Boss") hurt on contact in two ways: a dashing boss (`moveWithinArea`
/// attacking) hurts as it touches, and two touching at once catch the rabbit between them, one hit when
/// the second contact begins. Every ending boss contact lowers `bossCount`, also one that a dash made
/// and never counted, so the count may fall below zero and then needs more touches to reach 2 again.
class PlayerHealth : public engine::Component {
public:
    /// Hidden when the component starts; nothing shows it again.
    engine::Ref<engine::GameObject> deathCanvas;
    /// The boss mover whose `isAttack` says a boss is dashing.
    engine::Ref<MoveWithinArea> moveWithinArea;
    /// Boss contacts counted so far, less every one that ended; never reset.
    int bossCount = 0;
    bool isCaughtBetweenBosses = false;
    engine::Ref<PlayerDamageController> playerDamageController;

    /// Forwards to the damage controller and ignores whether the hit was taken.
    void TakeDamage();

    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnCollisionExit2D(const engine::Collision2D& collision) override;
    static void Describe(engine::Fields<PlayerHealth>& fields);
};

}  // namespace game
