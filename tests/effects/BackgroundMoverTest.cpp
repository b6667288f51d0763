#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "effects/BackgroundMover.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::BackgroundMover;

namespace {

/// A play with its controller, distance (not counting down) and rabbit, and a background layer under a
/// holder at `parentY`, starting at local y `layerY` and scrolling 4 units per second: one unit per
/// frame of 1/4 s.
std::string Field(float parentY, float layerY, bool withDistance = true) {
    const std::string distanceRef =
        withDistance ? R"(, "distanceManager": {"ref": "distance", "component": "DistanceManager"})" : "";
    return R"({"objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
      {"id": "distance", "name": "DistanceManager", "components": [{"type": "DistanceManager", "startingDistance": 50}]},
      {"id": "rabbit", "name": "Rabbit", "tag": "Player", "components": [
        {"type": "PlayerDamageController", "difficulityParam": {"asset": "Data/DifficultyParams"}}]},
      {"id": "holder", "name": "Holder", "transform": {"position": [0, )" +
           std::to_string(parentY) + R"(, 0]}, "children": [
        {"id": "layer", "name": "Layer", "transform": {"position": [0, )" +
           std::to_string(layerY) + R"(, 0]}, "components": [
          {"type": "BackgroundMover", "Speed": 4)" +
           distanceRef + R"(, "damageController": {"ref": "rabbit", "component": "PlayerDamageController"}}]}]}]})";
}

/// Loads the field into `world` at 1/4 s a frame; the layer's transform, or null after a failure.
engine::Transform* LoadField(World& world, float parentY, float layerY, bool withDistance = true) {
    world.SetDeltaTime(0.25f);
    if (!world.LoadSceneText(Field(parentY, layerY, withDistance))) {
        ADD_FAILURE() << world.LogText();
        return nullptr;
    }
    return &GameObject::Find("Layer")->transform();
}

}  // namespace

// The band is (-12, 12] in world y: a layer that rises above 12 drops by 24 in the same frame.
TEST(BackgroundMover, WrapsOnceAboveTwelveInWorldHeight) {
    struct Case {
        const char* name;
        float parentY;
        float layerY;
        float worldAfter;  // world y after one frame of one unit
    };
    const Case cases[] = {
        {"below the line", 0.0f, 10.5f, 11.5f},
        {"onto the line: 12 is not above it", 0.0f, 11.0f, 12.0f},
        {"past the line", 0.0f, 11.5f, -11.5f},
        {"past it in world height, not local", 5.0f, 6.5f, -11.5f},
        {"below it in world height though above locally", -5.0f, 16.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        engine::Transform* layer = LoadField(world, c.parentY, c.layerY);
        ASSERT_NE(layer, nullptr);
        world.Step(1);
        EXPECT_NEAR(layer->position().y, c.worldAfter, 1e-4f);
    }
}

// The shipped table's damage factors: 1.5 for Easy (row 0), 2 for Normal (row 1).
TEST(BackgroundMover, DamageTimeSpeedsTheScrollByTheDifficultyFactor) {
    struct Case {
        int difficultyNum;
        bool damageTime;
        float risen;  // in one frame at one unit a frame
    };
    const Case cases[] = {{0, false, 1.0f}, {0, true, 1.5f}, {1, true, 2.0f}, {1, false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficultyNum) + (c.damageTime ? " in damage time" : " outside it"));
        World world;
        engine::Transform* layer = LoadField(world, 0.0f, 0.0f);
        ASSERT_NE(layer, nullptr);
        game::AESHelper::SetEncryptedInt("difficultyNum", c.difficultyNum);
        auto& damage = *engine::FindObjectOfType<game::PlayerDamageController>();
        damage.isDamageTime = c.damageTime;
        damage.damageTimer = c.damageTime ? 100.0f : 0.0f;
        world.Step(1);
        EXPECT_NEAR(layer->position().y, c.risen, 1e-5f);
    }
}

TEST(BackgroundMover, StandsStillOnceTheDistanceIsUsedUpAndAtGameOver) {
    struct Case {
        const char* name;
        float distanceLeft;
        bool gameOver;
        float risen;
    };
    const Case cases[] = {
        {"a little distance left", 0.01f, false, 1.0f},
        {"no distance left", 0.0f, false, 0.0f},
        {"past zero", -0.5f, false, 0.0f},
        {"game over with distance left", 30.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        engine::Transform* layer = LoadField(world, 0.0f, 0.0f);
        ASSERT_NE(layer, nullptr);
        world.Step(1);  // the distance starts at 50 and does not count down here
        const float before = layer->position().y;
        engine::FindObjectOfType<game::DistanceManager>()->currentDistance = c.distanceLeft;
        if (c.gameOver) {
            ASSERT_EQ(engine::ComponentRegistry::Instance().WriteField(*game::GameController::Instance(), "_gameState",
                                                                       "GameOver"),
                      "");
        }
        world.Step(1);
        EXPECT_NEAR(layer->position().y - before, c.risen, 1e-5f);
    }
}

TEST(BackgroundMover, WithoutItsDistanceItStaysAndSaysSoOnce) {
    World world;
    engine::Transform* layer = LoadField(world, 0.0f, 3.0f, false);
    ASSERT_NE(layer, nullptr);
    world.Step(4);
    EXPECT_FLOAT_EQ(layer->position().y, 3.0f);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[BackgroundMover] distanceManager is not set on Layer"), 1)
        << world.LogText();
}
