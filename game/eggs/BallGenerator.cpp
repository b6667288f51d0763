/*
 * One coroutine, launched by Start, does all the spawning: each turn asks KeepsGenerating, spawns
 * a ball and then waits. The wait ends the turn, so the stop conditions are read afresh right
 * before the next spawn. When they fail the coroutine returns, and nothing here launches it again.
 */
#include "game/eggs/BallGenerator.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"

#include "game/enemies/Boss.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"

namespace game {

ENGINE_COMPONENT(BallGenerator)

namespace {
constexpr float kRefillSeconds = 0.1f;
}

void BallGenerator::Describe(engine::Fields<BallGenerator>& fields) {
    fields.Setting("ballPrefab", &BallGenerator::ballPrefab)
        .Setting("spawnPoint", &BallGenerator::spawnPoint)
        .Private("spawnInterval", &BallGenerator::spawnInterval)
        .Setting("distanceManager", &BallGenerator::distanceManager)
        .Setting("boss", &BallGenerator::boss)
        .Setting("isGenerating", &BallGenerator::isGenerating);
}

void BallGenerator::Start() { StartSequence(GenerateBallsOverTime()); }

engine::Sequence BallGenerator::GenerateBallsOverTime() {
    while (KeepsGenerating()) {
        // With the default interval and a prefab tagged "Ball", an empty field at 0 s gets a ball
        // at once, a second at about 0.1 s because the first is now found, and a third at about
        // 2.1 s.
        if (engine::GameObject::FindGameObjectsWithTag("Ball").empty()) {
            SpawnBall();
            co_await engine::WaitForSeconds(kRefillSeconds);
        } else {
            isGenerating = true;
            SpawnBall();
            co_await engine::WaitForSeconds(spawnInterval);
            isGenerating = false;
        }
    }
}

bool BallGenerator::KeepsGenerating() {
    // Without a controller the game state cannot stop the spawner; the distance and boss tests
    // still apply.
    if (GameController* controller = GameController::Instance().Get()) {
        const GameState state = controller->gameState();
        if (state == GameState::Ending || state == GameState::GameOver) return false;
    }
    if (DistanceManager* distance = distanceManager.Get()) {
        if (distance->currentDistance <= 0.0f) return false;
    } else if (!reportedMissing_) {
        engine::Log::Warning("[BallGenerator] distanceManager is not set on " + gameObject().name() +
                             "; the remaining distance cannot stop the spawner.");
        reportedMissing_ = true;
    }
    return !BossCleared();
}

bool BallGenerator::BossCleared() {
    // An unset boss counts as not cleared, so spawning goes on.
    const Boss* target = boss.Get();
    return target && target->IsGameClear();
}

void BallGenerator::SpawnBall() {
    if (!ballPrefab) {
        // The loop keeps running without a prefab, every 0.1 s on an empty field, so the flag
        // holds the log to one message.
        if (!reportedNoPrefab_) {
            engine::Log::Error("[BallGenerator] ballPrefab is not set on " + gameObject().name() +
                               "; no ball is spawned.");
            reportedNoPrefab_ = true;
        }
        return;
    }
    const engine::Transform* point = spawnPoint.Get();
    engine::Instantiate(ballPrefab, point ? point->position() : transform().position(), 0.0f);
}

}  // namespace game
