#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/enemies/KumoGenerator.h"
#include "game/enemies/KumoMove.h"
#include "game/flow/DistanceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

using engine::GameObject;
using engine::testing::World;
using game::KumoGenerator;

namespace {

/// Two bare cloud templates in an asset folder of their own: they do not move, so every cloud a test
/// sees stays where and as the generator left it.
class Sky {
public:
    explicit Sky(std::string generatorSettings, float startingDistance = 100.0f, float dt = 0.125f)
        : world_(Options(folder_)) {
        world_.SetDeltaTime(dt);
        const std::string scene = R"({"objects": [
          {"id": "distance", "name": "DistanceManager",
           "components": [{"type": "DistanceManager", "startingDistance": )" +
                                  std::to_string(startingDistance) + R"(}]},
          {"id": "a", "name": "CornerA", "transform": {"position": [2, 1, 0]}},
          {"id": "b", "name": "CornerB", "transform": {"position": [-2, -1, 0]}},
          {"name": "KumoGenerator", "components": [{"type": "KumoGenerator",
            "kumoPrefabs": [{"prefab": "Prefabs/KumoA"}, {"prefab": "Prefabs/KumoB"}],
            "objectA": {"ref": "a"}, "objectB": {"ref": "b"},
            "distanceManager": {"ref": "distance", "component": "DistanceManager"})" +
                                  generatorSettings + "}]}]}";
        ok = world_.LoadSceneText(scene);
        generator = engine::FindObjectOfType<KumoGenerator>();
    }

    World& world() { return world_; }
    static std::vector<GameObject*> Clouds() { return GameObject::FindGameObjectsWithTag("Kumo"); }
    static int Count() { return static_cast<int>(Clouds().size()); }

    /// Steps frame by frame; the frames (1-based) after which there was one cloud more.
    std::vector<int> SpawnFrames(int frames) {
        std::vector<int> spawned;
        int before = Count();
        for (int frame = 1; frame <= frames; ++frame) {
            world_.Step(1);
            const int now = Count();
            if (now > before) spawned.push_back(frame);
            EXPECT_LE(now - before, 1) << "frame " << frame;
            before = now;
        }
        return spawned;
    }

    bool ok = false;
    KumoGenerator* generator = nullptr;

private:
    static engine::testing::WorldOptions Options(const testsupport::TempFolder& folder) {
        std::filesystem::create_directories(folder / "Prefabs");
        for (const char* name : {"KumoA", "KumoB"}) {
            testsupport::WriteFile(folder / "Prefabs" / (std::string(name) + ".prefab.json"),
                                   std::string(R"({"name": ")") + name + R"(", "tag": "Kumo"})");
        }
        engine::testing::WorldOptions options;
        options.assetRoot = folder.path();
        return options;
    }

    testsupport::TempFolder folder_{"kumo"};
    World world_;
};

}  // namespace

// At 1/8 s a frame the first cloud comes in the first frame and each wait of s seconds is s * 8 frames.
TEST(KumoGenerator, SpawnsAtOnceThenOnceEveryInterval) {
    {
        SCOPED_TRACE("the default second");
        Sky sky("");
        ASSERT_TRUE(sky.ok) << sky.world().LogText();
        EXPECT_FLOAT_EQ(sky.generator->SpawnInterval(), 1.0f);
        EXPECT_EQ(sky.SpawnFrames(24), (std::vector<int>{1, 9, 17}));
    }
    {
        SCOPED_TRACE("an interval written by name before the start, then changed mid-wait");
        Sky sky("");
        ASSERT_TRUE(sky.ok) << sky.world().LogText();
        auto& registry = engine::ComponentRegistry::Instance();
        ASSERT_EQ(registry.WriteField(*sky.generator, "spawnInterval", 0.5f), "");
        EXPECT_EQ(sky.SpawnFrames(12), (std::vector<int>{1, 5, 9}));
        // Frame 9's wait of 0.5 s is running; the new value applies from the next spawn on.
        ASSERT_EQ(registry.WriteField(*sky.generator, "spawnInterval", 0.25f), "");
        EXPECT_EQ(sky.SpawnFrames(8), (std::vector<int>{1, 3, 5, 7}));  // frames 13, 15, 17, 19
    }
}

TEST(KumoGenerator, NeverStartsWhenTheDistanceIsAlreadyBelowTheStopDistance) {
    struct Case {
        const char* name;
        float distance;
        const char* settings;
        int clouds;  // after 20 frames at 1 s per cloud: frames 1, 9, 17
    };
    const Case cases[] = {
        {"just under 5 m", 4.99f, "", 0},
        {"at 5 m", 5.0f, "", 3},
        {"just over 5 m", 5.01f, "", 3},
        {"no distance left, check off", 0.0f, R"(, "isCheckDistance": false)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sky sky(c.settings, c.distance);
        ASSERT_TRUE(sky.ok) << sky.world().LogText();
        sky.world().Step(20);
        EXPECT_EQ(Sky::Count(), c.clouds);
    }
}

TEST(KumoGenerator, StopsForGoodAtTheFirstCheckBelowTheStopDistance) {
    Sky sky("", 50.0f);
    ASSERT_TRUE(sky.ok) << sky.world().LogText();
    auto& distance = *engine::FindObjectOfType<game::DistanceManager>();
    EXPECT_EQ(sky.SpawnFrames(4), (std::vector<int>{1}));
    // An override of the stop distance by name, as the start-up parameters do it.
    ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*sky.generator, "stopDistance", 60.0f), "");
    EXPECT_FLOAT_EQ(sky.generator->StopDistance(), 60.0f);
    EXPECT_EQ(sky.SpawnFrames(8), std::vector<int>{});  // the check at frame 9 ends it
    distance.currentDistance = 100.0f;
    ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*sky.generator, "stopDistance", 5.0f), "");
    EXPECT_EQ(sky.SpawnFrames(24), std::vector<int>{});
}

TEST(KumoGenerator, CloudsLandInsideTheRectangleUnturnedWithScalesInRange) {
    // One cloud a frame; the rectangle's corners are given the wrong way round on purpose.
    Sky sky(R"(, "minSize": [0.5, 1.0], "maxSize": [2.0, 3.0])");
    ASSERT_TRUE(sky.ok) << sky.world().LogText();
    ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*sky.generator, "spawnInterval", 0.125f), "");
    sky.world().Step(400);
    const std::vector<GameObject*> clouds = Sky::Clouds();
    ASSERT_EQ(clouds.size(), 400u);
    float smallestX = 10.0f, largestX = 0.0f, smallestY = 10.0f, largestY = 0.0f;
    int fromA = 0;
    for (const GameObject* cloud : clouds) {
        const engine::Transform& t = cloud->transform();
        const engine::Vec3 p = t.position();
        EXPECT_GE(p.x, -2.0f);
        EXPECT_LE(p.x, 2.0f);
        EXPECT_GE(p.y, -1.0f);
        EXPECT_LE(p.y, 1.0f);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(t.rotationZ(), 0.0f);
        const engine::Vec3 s = t.localScale();
        EXPECT_GE(std::fabs(s.x), 0.5f);
        EXPECT_LE(std::fabs(s.x), 2.0f);
        EXPECT_GE(s.y, 1.0f);
        EXPECT_LE(s.y, 3.0f);
        EXPECT_EQ(s.z, 1.0f);
        smallestX = std::fmin(smallestX, std::fabs(s.x));
        largestX = std::fmax(largestX, std::fabs(s.x));
        smallestY = std::fmin(smallestY, s.y);
        largestY = std::fmax(largestY, s.y);
        if (cloud->name().find("KumoA") != std::string::npos) ++fromA;
    }
    // 400 uniform draws come within a few hundredths of both ends, and both templates are used about
    // equally (the bounds are more than five standard deviations wide).
    EXPECT_LT(smallestX, 0.6f);
    EXPECT_GT(largestX, 1.9f);
    EXPECT_LT(smallestY, 1.1f);
    EXPECT_GT(largestY, 2.9f);
    EXPECT_GT(fromA, 150);
    EXPECT_LT(fromA, 250);
}

TEST(KumoGenerator, FlipChanceMirrorsThatShareOfClouds) {
    struct Case {
        float chance;
        int least;
        int most;
    };
    // 400 clouds; for 0.3 the expected 120 mirrored has a standard deviation of about 9.2.
    const Case cases[] = {{0.0f, 0, 0}, {0.3f, 75, 165}, {1.0f, 400, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chance);
        Sky sky(R"(, "flipChance": )" + std::to_string(c.chance));
        ASSERT_TRUE(sky.ok) << sky.world().LogText();
        ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*sky.generator, "spawnInterval", 0.125f), "");
        sky.world().Step(400);
        int mirrored = 0;
        for (const GameObject* cloud : Sky::Clouds()) mirrored += cloud->transform().localScale().x < 0.0f ? 1 : 0;
        EXPECT_GE(mirrored, c.least);
        EXPECT_LE(mirrored, c.most);
    }
}

TEST(KumoGenerator, PrivateTimingsCannotBeSetFromAScene) {
    Sky sky(R"(, "spawnInterval": 3)");
    EXPECT_FALSE(sky.ok);
}

// The shipped game scene: clouds come from below the field and rise through it, mirrored or not.
TEST(KumoGenerator, TheGameSceneFillsTheSkyWithRisingClouds) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step(1);
    std::vector<game::KumoMove*> clouds = engine::FindObjectsOfType<game::KumoMove>();
    ASSERT_EQ(clouds.size(), 1u);
    engine::Ref<GameObject> first = &clouds[0]->gameObject();
    const float startY = first->transform().position().y;
    EXPECT_LT(startY, -5.0f);  // below the camera's view of y in [-5, 5]
    world.Step(24);            // three seconds: at least 1.2 units a second up, at most 0.8 sideways
    ASSERT_TRUE(first);
    EXPECT_GT(first->transform().position().y, startY + 3.6f);
    EXPECT_GT(engine::FindObjectsOfType<game::KumoMove>().size(), 2u);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, "Kumo"), 0) << world.LogText();
}
