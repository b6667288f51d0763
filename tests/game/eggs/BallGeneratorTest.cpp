#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include "game/eggs/BallGenerator.h"
#include "game/eggs/BossWeakPoint.h"
#include "game/eggs/DestroyObject.h"
#include "game/eggs/Egg.h"
#include "game/enemies/Boss.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::GameObject;
using engine::testing::World;
using game::BallGenerator;
using game::BossWeakPoint;

namespace {

// No gravity, so spawned balls stay in the field and every ball counted is one the spawners made. The
// boss is inactive: it neither starts nor clears the field at a loss, and the spawner reads only its
// clear flag, which the cases write.
constexpr const char* kSpawnField = R"({
  "gravity": [0, 0],
  "objects": [
    {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
    {"id": "distance", "name": "DistanceManager", "components": [{"type": "DistanceManager"}]},
    {"id": "boss", "name": "Boss", "active": false, "components": [{"type": "Boss"}]},
    {"id": "point", "name": "SpawnPoint", "transform": {"position": [0, 3]}},
    {"id": "generator", "name": "BallGenerator",
     "components": [{"type": "BallGenerator", "ballPrefab": {"prefab": "Prefabs/Egg"},
                     "spawnPoint": {"ref": "point"},
                     "distanceManager": {"ref": "distance", "component": "DistanceManager"},
                     "boss": {"ref": "boss", "component": "Boss"}}]}
  ]
})";

int Balls() { return static_cast<int>(GameObject::FindGameObjectsWithTag("Ball").size()); }

/// Steps frame by frame and records the ball count after each.
std::vector<int> CountsOver(World& world, int frames) {
    std::vector<int> counts;
    for (int i = 0; i < frames; ++i) {
        world.Step(1);
        counts.push_back(Balls());
    }
    return counts;
}

/// The frames (1-based) at which the count rose.
std::vector<int> SpawnFrames(const std::vector<int>& counts, int before = 0) {
    std::vector<int> frames;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const int previous = i == 0 ? before : counts[i - 1];
        if (counts[i] > previous) frames.push_back(static_cast<int>(i) + 1);
    }
    return frames;
}

}  // namespace

// At 1/16 s a frame: 0.1 s is two frames (one would be too soon), 2 s is 32.
TEST(BallGenerator, AnEmptyFieldGetsABallAtOnceAnotherATenthLaterThenOneEveryInterval) {
    World world;
    world.SetDeltaTime(0.0625f);
    ASSERT_TRUE(world.LoadSceneText(kSpawnField)) << world.LogText();
    const std::vector<int> counts = CountsOver(world, 70);
    EXPECT_EQ(SpawnFrames(counts), (std::vector<int>{1, 3, 35, 67}));
    EXPECT_TRUE(engine::FindObjectOfType<BallGenerator>()->isGenerating);

    // Cleared mid-wait: the wait still runs out, then the empty field is refilled the same way.
    world.CreateObject("Clearer").AddComponent<game::DestroyObject>();
    world.Step(1);
    world.Step(1);
    EXPECT_EQ(Balls(), 0);
    const std::vector<int> after = CountsOver(world, 40);  // frames 73..112
    std::vector<int> expected;
    for (int frame : {99, 101}) expected.push_back(frame - 72);
    EXPECT_EQ(SpawnFrames(after), expected);
}

TEST(BallGenerator, AnOverriddenIntervalAppliesFromTheNextSpawn) {
    World world;
    world.SetDeltaTime(0.0625f);
    ASSERT_TRUE(world.LoadSceneText(kSpawnField)) << world.LogText();
    world.Step(10);  // balls at frames 1 and 3; waiting out 2 s until frame 35
    auto* generator = engine::FindObjectOfType<BallGenerator>();
    ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*generator, "spawnInterval", 0.5f), "");
    EXPECT_FLOAT_EQ(generator->SpawnInterval(), 0.5f);
    const std::vector<int> counts = CountsOver(world, 35);  // frames 11..45
    std::vector<int> expected;
    for (int frame : {35, 43}) expected.push_back(frame - 10);
    EXPECT_EQ(SpawnFrames(counts, 2), expected);
}

TEST(BallGenerator, StopsForGoodOnceAConditionFailsBetweenSpawns) {
    struct Case {
        const char* name;
        const char* field;
        engine::Json stop;
        engine::Json resume;
    };
    const Case cases[] = {
        {"the last boss died", "boss", true, false},
        {"no distance left (still in the opening)", "distance", 0.0f, 50.0f},
        {"the play was won", "Ending", nullptr, nullptr},
        {"the play was lost", "GameOver", nullptr, nullptr},
    };
    auto& registry = engine::ComponentRegistry::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.0625f);
        ASSERT_TRUE(world.LoadSceneText(kSpawnField)) << world.LogText();
        world.Step(10);
        ASSERT_EQ(Balls(), 2);
        auto& boss = *engine::FindObjectOfType<BallGenerator>()->boss;
        auto& distance = *engine::FindObjectOfType<game::DistanceManager>();
        auto& controller = *game::GameController::Instance();
        const std::string field = c.field;
        auto apply = [&](const engine::Json& value) {
            if (field == "boss") {
                ASSERT_EQ(registry.WriteField(boss, "isGameClear", value), "");
            } else if (field == "distance") {
                ASSERT_EQ(registry.WriteField(distance, "currentDistance", value), "");
            } else {
                ASSERT_EQ(registry.WriteField(controller, "_gameState", value.is_null() ? field : "Main"), "");
            }
        };
        apply(c.stop);
        world.Step(30);  // the wait ends at frame 35 and the test fails there
        EXPECT_EQ(Balls(), 2);
        apply(c.resume);
        world.Step(80);
        EXPECT_EQ(Balls(), 2);
        EXPECT_FALSE(engine::FindObjectOfType<BallGenerator>()->isGenerating);
    }
}

namespace {

// A weak point with a trigger at the origin and its burst centre far to the side, so the burst's own
// balls never touch it. Balls are placed into the trigger by the tests.
constexpr const char* kWeakPointField = R"({
  "gravity": [0, 0],
  "objects": [
    {"id": "burst", "name": "BurstPoint", "transform": {"position": [-2.5, 4]}},
    {"id": "weak", "name": "WeakPoint",
     "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true},
                    {"type": "BossWeakPoint", "ballPrefab": {"prefab": "Prefabs/Ball"},
                     "spawnPoint": {"ref": "burst"}}]}
  ]
})";

/// Balls that came from the burst (around the burst point), as opposed to the ones the test placed.
int BurstBalls() {
    int count = 0;
    for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
        if (ball->transform().position().x < -1.0f) ++count;
    }
    return count;
}

GameObject* PlaceBall(float x, float y) {
    std::string error;
    auto templ = engine::LoadPrefab("Prefabs/Ball", error);
    EXPECT_TRUE(templ) << error;
    return engine::Instantiate(templ, {x, y, 0}, 0.0f);
}

}  // namespace

// At 1/8 s a frame: 0.5 s is 4 frames, 2 s is 16.
TEST(BossWeakPoint, TwoBallsInOneFrameStartOneBurstOfFiveThenItRests) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadSceneText(kWeakPointField)) << world.LogText();
    world.Step(1);
    auto* weak = engine::FindObjectOfType<BossWeakPoint>();
    PlaceBall(0.1f, 0.0f);
    PlaceBall(-0.1f, 0.0f);
    std::vector<int> counts;
    std::vector<engine::Ref<GameObject>> seen;
    for (int i = 0; i < 40; ++i) {
        world.Step(1);
        counts.push_back(BurstBalls());
        if (i == 0) {
            EXPECT_FALSE(weak->canGenerate);
        }
        // A new ball has not been simulated yet: it sits where it was copied, within (-1..1, -1..0) of
        // the burst point (-2.5, 4).
        for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
            if (std::find(seen.begin(), seen.end(), engine::Ref<GameObject>(ball)) != seen.end()) continue;
            seen.emplace_back(ball);
            const engine::Vec3 p = ball->transform().position();
            if (p.x > -1.0f) continue;  // one of the two placed by the test
            EXPECT_TRUE(p.x >= -3.5f && p.x <= -1.5f && p.y >= 3.0f && p.y <= 4.0f) << p.x << ", " << p.y;
        }
    }
    // Entered in frame 1: balls at 0, 0.5, 1.0, 1.5 and 2.0 s.
    EXPECT_EQ(SpawnFrames(counts), (std::vector<int>{1, 5, 9, 13, 17}));
    EXPECT_EQ(counts.back(), 5);
}

TEST(BossWeakPoint, IsReadyAgainFourAndAHalfSecondsAfterTheBurstBegan) {
    struct Case {
        const char* name;
        int numberOfBalls;
        int readyAfterFrames;
    };
    // Five balls then 2 s of rest: ready at 4.5 s; no balls: only the rest.
    const Case cases[] = {{"five balls", 5, 36}, {"no balls", 0, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadSceneText(kWeakPointField)) << world.LogText();
        world.Step(1);
        auto* weak = engine::FindObjectOfType<BossWeakPoint>();
        weak->numberOfBalls = c.numberOfBalls;
        GameObject* first = PlaceBall(0.0f, 0.0f);
        world.Step(1);  // the burst begins in this frame's physics
        ASSERT_FALSE(weak->canGenerate);
        engine::Destroy(*first);
        world.Step(c.readyAfterFrames - 1);
        EXPECT_FALSE(weak->canGenerate);
        world.Step(1);
        EXPECT_TRUE(weak->canGenerate);
        EXPECT_EQ(BurstBalls(), c.numberOfBalls);

        PlaceBall(0.0f, 0.0f);  // ready: the next ball starts the next burst
        world.Step(1);
        EXPECT_FALSE(weak->canGenerate);
        EXPECT_EQ(BurstBalls(), c.numberOfBalls + (c.numberOfBalls > 0 ? 1 : 0));
    }
}

TEST(BossWeakPoint, DeactivatedMidBurstStopsForGoodAndStaysUnready) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadSceneText(kWeakPointField)) << world.LogText();
    world.Step(1);
    auto* weak = engine::FindObjectOfType<BossWeakPoint>();
    PlaceBall(0.0f, 0.0f);
    world.Step(6);  // two burst balls so far
    ASSERT_EQ(BurstBalls(), 2);
    weak->gameObject().SetActive(false);
    world.Step(2);
    weak->gameObject().SetActive(true);
    world.Step(60);
    EXPECT_EQ(BurstBalls(), 2);
    EXPECT_FALSE(weak->canGenerate);
}

TEST(DestroyObject, ClearsBallsAndChickensAndNothingElse) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({
      "objects": [
        {"name": "Egg", "tag": "Ball"}, {"name": "Egg2", "tag": "Ball"}, {"name": "Chick", "tag": "Chicken"},
        {"name": "Rabbit", "tag": "Player"}, {"name": "Clearer", "components": [{"type": "DestroyObject"}]}
      ]
    })"))
        << world.LogText();
    world.Step(1);
    EXPECT_EQ(GameObject::FindWithTag("Ball"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Chicken"), nullptr);
    EXPECT_NE(GameObject::FindWithTag("Player"), nullptr);
    EXPECT_NE(GameObject::Find("Clearer"), nullptr);
}

TEST(BallGenerator, TheGameSceneFeedsTheFieldFromTheTop) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step(1);
    const std::vector<GameObject*> balls = GameObject::FindGameObjectsWithTag("Ball");
    ASSERT_EQ(balls.size(), 1u);
    EXPECT_GT(balls[0]->transform().position().y, 4.0f);
    EXPECT_NE(balls[0]->GetComponent<game::Egg>(), nullptr);
    EXPECT_NE(engine::FindObjectOfType<BossWeakPoint>(), nullptr);
    EXPECT_NE(GameObject::FindWithTag("EggB"), nullptr);
    world.Step(1);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Ball").size(), 2u);  // the refill 0.1 s later
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, ""), 0) << world.LogText();
}
