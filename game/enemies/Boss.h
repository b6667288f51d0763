#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace game {

class DistanceManager;
class MoveWithinArea;
struct DifficulityParamDataCenter;

/// The health of one boss, on a child of its stage's boss group, and what its death means. At start it
/// stores "gameClear" false, takes its full health (from the difficulty table's `bossHP` when
/// `isReadHealthFromDifficulty`) and deactivates `nextBoss`. Its death stores the remaining distance as
/// "time"; a boss with a `nextBoss` then places and activates it and deactivates its own group in that
/// frame, the last boss freezes the countdown, stores "gameClear" true and plays its exit sequence
/// (about 7.5 s: a 0.5 s shake, a rise, a fall), which starts the win presentation and ends by activating
/// `transitionObject`. The boss must stay active until that sequence ends. In every `GameOver` frame it
/// destroys the objects tagged "Chicken" and "Ball" and the root of its own hierarchy.
class Boss : public engine::Component {
public:
    /// The countdown: read for the clear time, stopped on a win.
    engine::Ref<DistanceManager> distanceManager;
    /// The boss's own mover: while it attacks, hits are ignored.
    engine::Ref<MoveWithinArea> moveWithinArea;
    int maxHealth = 100;
    std::shared_ptr<DifficulityParamDataCenter> difficulityParam;
    bool isReadHealthFromDifficulty = false;
    /// 0 to `maxHealth`.
    int currentHealth = 0;
    /// Activated in this boss's place when it dies; unset for the last boss.
    engine::Ref<engine::GameObject> nextBoss;
    /// Move `nextBoss` to this boss's parent's world position plus `offset` before activating it.
    bool isSetPos = true;
    engine::Vec3 offset;
    /// Activated at the end of the last boss's exit sequence.
    engine::Ref<engine::GameObject> transitionObject;
    /// Set when the last boss dies; no second death follows.
    bool isGameClear = false;

    int MaxHealth() const { return maxHealth; }
    int CurrentHealth() const { return currentHealth; }
    bool isDie() const { return currentHealth <= 0; }
    bool IsGameClear() const { return isGameClear; }
    /// `currentHealth` / `maxHealth`.
    float GetCurrentHealthPercentage() const {
        return static_cast<float>(currentHealth) / static_cast<float>(maxHealth);
    }

    /// Takes `damage` off the health, never below 0; reaching 0 is the death, once. A hit while the boss
    /// attacks (`moveWithinArea.isAttack`) is lost, even a killing one. A boss is alive from
    /// its start: a hit that lands before it (an egg already in its hit area when the scene loads, as
    /// physics runs before the frame's starts) does nothing, rather than killing a boss whose health
    /// is not set yet.
    void TakeDamage(int damage);

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<Boss>& fields);

private:
    void Die();
    engine::Sequence MoveBossOffscreen();
    engine::Sequence ShowPainEffect();

    bool started_ = false;
    /// The last boss's health ran out after the distance had: no win, and the line is logged once.
    bool fellAfterLoss_ = false;
};

}  // namespace game
