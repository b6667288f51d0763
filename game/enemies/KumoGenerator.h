#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>
#include <vector>

namespace engine {
struct Prefab;
class Transform;
}  // namespace engine

namespace game {

class DistanceManager;

/// Fills the sky with scenery clouds: from its start, every `spawnInterval` seconds it copies one of
/// `kumoPrefabs` at a uniform point of the rectangle spanned by `objectA` and `objectB` (world x and y),
/// unturned, scaled by a uniform draw between `minSize` and `maxSize` per axis and mirrored left-right
/// with the chance `flipChance`. It spawns in every play state; with `isCheckDistance` it stops for good
/// at the first check that finds the remaining distance below `stopDistance`.
class KumoGenerator : public engine::Component {
public:
    /// The cloud templates; one is picked uniformly per spawn.
    std::vector<std::shared_ptr<const engine::Prefab>> kumoPrefabs;
    /// Opposite corners of the spawn rectangle.
    engine::Ref<engine::Transform> objectA;
    engine::Ref<engine::Transform> objectB;
    /// Smallest and largest x and y scale of a cloud.
    engine::Vec2 minSize{0.5f, 0.5f};
    engine::Vec2 maxSize{2.0f, 2.0f};
    /// 0..1, the chance that a cloud's x scale is negated.
    float flipChance = 0.5f;
    bool isCheckDistance = true;
    engine::Ref<DistanceManager> distanceManager;

    float SpawnInterval() const { return spawnInterval; }
    float StopDistance() const { return stopDistance; }

    void Start() override;
    static void Describe(engine::Fields<KumoGenerator>& fields);

private:
    engine::Sequence GenerateKumo();
    bool DistanceIsShort();
    void SpawnKumo();

    /// Seconds between spawns, read anew after every spawn; tools may override it by name.
    float spawnInterval = 1.0f;
    /// Metres; spawning ends once the remaining distance is below this. Tools may override it by name.
    float stopDistance = 5.0f;
    bool reportedNoDistance_ = false;
    bool reportedNoPrefab_ = false;
};

}  // namespace game
