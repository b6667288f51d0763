/*
 * A ball entering the trigger starts the coroutine, and canGenerate acts as its lock: cleared
 * before the first ball and set again as the last step, so a burst and its rest must both finish
 * before this code starts another.
 */
#include "game/eggs/BossWeakPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"

namespace game {

ENGINE_COMPONENT(BossWeakPoint)

void BossWeakPoint::Describe(engine::Fields<BossWeakPoint>& fields) {
    fields.Setting("ballPrefab", &BossWeakPoint::ballPrefab)
        .Setting("spawnPoint", &BossWeakPoint::spawnPoint)
        .Setting("numberOfBalls", &BossWeakPoint::numberOfBalls)
        .Private("spawnInterval", &BossWeakPoint::spawnInterval)
        .Setting("cooldownTime", &BossWeakPoint::cooldownTime)
        .Setting("canGenerate", &BossWeakPoint::canGenerate);
}

void BossWeakPoint::OnTriggerEnter2D(engine::Collider2D& other) {
    // `canGenerate` drops inside the burst's first step, so a second ball in the same step is ignored.
    if (other.gameObject().CompareTag("Ball") && canGenerate) StartSequence(GenerateBalls());
}

engine::Sequence BossWeakPoint::GenerateBalls() {
    canGenerate = false;
    // The wait also follows the last ball. With the defaults, balls come at 0, 0.5, 1, 1.5 and 2
    // s, the rest begins at 2.5 s and the lock opens at 4.5 s. A count of 0 goes straight to the
    // rest.
    for (int i = 0; i < numberOfBalls; ++i) {
        SpawnBall();
        co_await engine::WaitForSeconds(spawnInterval);
    }
    co_await engine::WaitForSeconds(cooldownTime);
    canGenerate = true;
}

void BossWeakPoint::SpawnBall() {
    if (!ballPrefab) {
        engine::Log::Error("[BossWeakPoint] ballPrefab is not set on " + gameObject().name() + "; no ball spawned.");
        return;
    }
    const engine::Transform* point = spawnPoint.Get();
    const engine::Vec3 centre = point ? point->position() : transform().position();
    const float dx = engine::Random::Range(-1.0f, 1.0f);
    // The range tops out at 0, so no ball appears above the centre.
    const float dy = engine::Random::Range(-1.0f, 0.0f);
    engine::Instantiate(ballPrefab, centre + engine::Vec3(dx, dy, 0.0f), 0.0f);
}

}  // namespace game
