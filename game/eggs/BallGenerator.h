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

class Boss;
class DistanceManager;

/// Keeps a steady supply of balls from a fixed spawn point while the play is on: a ball every
/// `spawnInterval` seconds while balls are on the field, and at once (then 0.1 s later) when the field
/// is found empty. The conditions are tested between spawns only; once they fail the spawner stops for
/// good, as it does when its object is deactivated.
class BallGenerator : public engine::Component {
public:
    /// The ball to copy (an egg template tagged "Ball").
    std::shared_ptr<const engine::Prefab> ballPrefab;
    /// Where balls appear (its world position).
    engine::Ref<engine::Transform> spawnPoint;
    /// Spawning ends when the remaining distance is 0 or less.
    engine::Ref<DistanceManager> distanceManager;
    /// The last boss; spawning ends once it reports the play won (`IsGameClear`).
    engine::Ref<Boss> boss;
    /// True while a regular spawn's interval is being waited out.
    bool isGenerating = false;

    float SpawnInterval() const { return spawnInterval; }

    void Start() override;
    static void Describe(engine::Fields<BallGenerator>& fields);

private:
    engine::Sequence GenerateBallsOverTime();
    bool KeepsGenerating();
    bool BossCleared();
    void SpawnBall();

    /// Seconds waited after each regular spawn, read anew at every spawn; tools may override it by name.
    float spawnInterval = 2.0f;
    bool reportedMissing_ = false;
    bool reportedNoPrefab_ = false;
};

}  // namespace game
