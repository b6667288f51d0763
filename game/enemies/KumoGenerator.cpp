/*
 * Runs one looping sequence that places scenery clouds between two markers until a distance check
 * ends it. Start launches GenerateKumo, which alternates check, spawn and wait, so the first cloud
 * does not wait out an interval. The settings registered in Describe feed both the check and the
 * random draws, and two flags keep a badly wired object from logging the same problem on every
 * round.
 */
#include "game/enemies/KumoGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"

#include "game/flow/DistanceManager.h"

namespace game {

ENGINE_COMPONENT(KumoGenerator)

void KumoGenerator::Describe(engine::Fields<KumoGenerator>& fields) {
    fields.Setting("kumoPrefabs", &KumoGenerator::kumoPrefabs)
        .Setting("objectA", &KumoGenerator::objectA)
        .Setting("objectB", &KumoGenerator::objectB)
        .Private("spawnInterval", &KumoGenerator::spawnInterval)
        .Setting("minSize", &KumoGenerator::minSize)
        .Setting("maxSize", &KumoGenerator::maxSize)
        .Setting("flipChance", &KumoGenerator::flipChance)
        .Setting("isCheckDistance", &KumoGenerator::isCheckDistance)
        .Setting("distanceManager", &KumoGenerator::distanceManager)
        .Private("stopDistance", &KumoGenerator::stopDistance);
}

void KumoGenerator::Start() { StartSequence(GenerateKumo()); }

engine::Sequence KumoGenerator::GenerateKumo() {
    // The check precedes the spawn, so a distance that is short from the start yields no cloud.
    // Nothing here restarts the loop after it ends, even if the distance grows again.
    while (!DistanceIsShort()) {
        SpawnKumo();
        co_await engine::WaitForSeconds(spawnInterval);
    }
}

bool KumoGenerator::DistanceIsShort() {
    if (!isCheckDistance) return false;
    const DistanceManager* distance = distanceManager.Get();
    if (!distance) {
        // Without a distance the sky simply keeps its clouds; say so once rather than every spawn.
        if (!reportedNoDistance_) {
            engine::Log::Warning("[KumoGenerator] distanceManager is not set on " + gameObject().name() +
                                 "; clouds are spawned without a distance check.");
            reportedNoDistance_ = true;
        }
        return false;
    }
    // The comparison is strict: with a stopDistance of 5, a distance of 5.0 still spawns and 4.9
    // ends the loop.
    return distance->currentDistance < stopDistance;
}

void KumoGenerator::SpawnKumo() {
    const engine::Transform* a = objectA.Get();
    const engine::Transform* b = objectB.Get();
    // The caller's loop goes on after this return, so clouds appear once the references are filled
    // in. The empty test also keeps the index draw below from running on an empty list.
    if (!a || !b || kumoPrefabs.empty()) {
        if (!reportedNoPrefab_) {
            engine::Log::Error("[KumoGenerator] " + gameObject().name() +
                               " needs objectA, objectB and at least one cloud template; no cloud is spawned.");
            reportedNoPrefab_ = true;
        }
        return;
    }
    const engine::Vec3 cornerA = a->position();
    const engine::Vec3 cornerB = b->position();
    const float x = engine::Random::Range(cornerA.x, cornerB.x);
    const float y = engine::Random::Range(cornerA.y, cornerB.y);
    // This relies on the integer draw leaving out its upper bound: three templates must give 0, 1
    // or 2.
    const int index = engine::Random::Range(0, static_cast<int>(kumoPrefabs.size()));
    engine::GameObject* kumo =
        engine::Instantiate(kumoPrefabs[static_cast<std::size_t>(index)], engine::Vec3{x, y, 0.0f}, 0.0f);
    if (!kumo) return;

    // Width and height are drawn separately, so a cloud may come out stretched, for instance 0.5
    // wide and 2.0 high with the default sizes.
    engine::Vec3 scale{engine::Random::Range(minSize.x, maxSize.x), engine::Random::Range(minSize.y, maxSize.y), 1.0f};
    if (engine::Random::value() < flipChance) scale.x = -scale.x;
    kumo->transform().SetLocalScale(scale);
}

}  // namespace game
