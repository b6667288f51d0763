#pragma once

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
struct Prefab;
}  // namespace engine

namespace game {

/// A weak spot of the boss, on a trigger collider: any ball (tag "Ball") that enters it releases a burst
/// of `numberOfBalls` balls around `spawnPoint`, one every `spawnInterval` seconds; the weak point then
/// rests `cooldownTime` seconds. Balls entering during a burst or its rest are ignored. Deactivating the
/// object mid-burst stops the burst for good and leaves `canGenerate` false.
class BossWeakPoint : public engine::Component {
public:
    /// The ball to copy.
    std::shared_ptr<const engine::Prefab> ballPrefab;
    /// Centre of the burst: each ball appears within (−1..1, −1..0) of its world position.
    engine::Ref<engine::Transform> spawnPoint;
    int numberOfBalls = 5;
    /// Seconds of rest after a burst.
    float cooldownTime = 2.0f;
    /// False from the start of a burst until its rest is over.
    bool canGenerate = true;

    float SpawnInterval() const { return spawnInterval; }

    void OnTriggerEnter2D(engine::Collider2D& other) override;
    static void Describe(engine::Fields<BossWeakPoint>& fields);

private:
    engine::Sequence GenerateBalls();
    void SpawnBall();

    /// Seconds waited after each ball of a burst; tools may override it by name.
    float spawnInterval = 0.5f;
};

}  // namespace game
