/*
 * Checks how RandomUsagiSpawner turns the stored "clearCount" into rabbits on the title screen:
 * how many, where, how large and in which drawing order. LoadAndStart builds the scene, stores the
 * count and runs one frame; the tests then collect the renderers with Rabbits and turn their world
 * positions back into viewport coordinates through the main camera. Since places are random, the
 * tests check ranges and the relations between height, scale and order rather than fixed
 * positions.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "effects/RandomUsagiSpawner.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using engine::SpriteRenderer;
using engine::testing::World;
using game::AESHelper;
using game::RandomUsagiSpawner;

namespace {

/// The title's camera and a spawner of the shipped title rabbit (scale 0.65) with `settings`.
std::string Scene(const std::string& settings, bool withCamera = true) {
    // The camera text carries its own trailing comma, so leaving it out still gives valid JSON.
    const std::string camera = withCamera ? R"({"id": "camera", "name": "Main Camera", "tag": "MainCamera",
        "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera", "orthographicSize": 5}]},)"
                                          : "";
    return R"({"objects": [{"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      )" + camera +
           R"({"id": "spawner", "name": "Spawner", "components": [{"type": "RandomUsagiSpawner")" + settings + "}]}]}";
}

// Starts with a comma because it follows the type directly; further settings are appended in the
// same form, and an empty string in its place leaves the spawner without a template.
constexpr const char* kTemplate = R"(, "usagiPrefab": {"prefab": "Prefabs/TitleUsagi"},
    "usagiSprites": [{"sprite": "art/usagi_white"}, {"sprite": "art/usagi_brown"}])";

/// Loads the scene with "clearCount" stored (unless negative) and runs the spawner's start.
void LoadAndStart(World& world, const std::string& settings, int clearCount, bool withCamera = true) {
    // A failed assertion returns from this helper only, and the calling test carries on. The count
    // is stored before the step because the spawner reads it in that first frame.
    ASSERT_TRUE(world.LoadSceneText(Scene(settings, withCamera))) << world.LogText();
    if (clearCount >= 0) AESHelper::SetEncryptedInt("clearCount", clearCount);
    world.Step(1);
}

// The scenes place no SpriteRenderer of their own, so the ones found here belong to spawned
// rabbits.
std::vector<SpriteRenderer*> Rabbits() { return engine::FindObjectsOfType<SpriteRenderer>(); }

}  // namespace

TEST(RandomUsagiSpawner, PlacesOneRabbitPerWonPlayUpToForty) {
    struct Case {
        int clearCount;  // -1: never stored
        int rabbits;
    };
    // The cap applies to spawnCount as well as to the rabbits: 41 stored wins give 40 in both.
    const Case cases[] = {{-1, 0}, {0, 0}, {7, 7}, {39, 39}, {40, 40}, {41, 40}, {55, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clearCount);
        World world;
        LoadAndStart(world, kTemplate, c.clearCount);
        EXPECT_EQ(static_cast<int>(Rabbits().size()), c.rabbits);
        EXPECT_EQ(engine::FindObjectOfType<RandomUsagiSpawner>()->spawnCount, c.rabbits);
    }
}

// Heights given the wrong way round (0.8 low, 0.2 high) act as 0.2 .. 0.8. The scale factor runs from 1
// at 0.2 to 0.6 at 0.8; lower rabbits come first in drawing order, 300 down in steps of 2.
TEST(RandomUsagiSpawner, SpreadsScalesAndLayersTheRabbitsByHeight) {
    World world;
    LoadAndStart(world,
                 std::string(kTemplate) + R"(, "marginX": 0.1, "minYViewport": 0.8, "maxYViewport": 0.2, "spawnZ": 2,
        "maxSortingOrder": 300, "sortingStep": 2)",
                 40);
    const engine::Camera& camera = *engine::Camera::main();
    const std::vector<SpriteRenderer*> rabbits = Rabbits();
    ASSERT_EQ(rabbits.size(), 40u);
    std::set<std::string> pictures;
    for (const SpriteRenderer* rabbit : rabbits) {
        const engine::Transform& place = rabbit->transform();
        const engine::Vec3 viewport = camera.WorldToViewportPoint(place.position());
        // marginX is kept free on both sides, so 0.1 allows 0.1 to 0.9.
        EXPECT_GE(viewport.x, 0.1f - 1e-4f);
        EXPECT_LE(viewport.x, 0.9f + 1e-4f);
        EXPECT_GE(viewport.y, 0.2f - 1e-4f);
        EXPECT_LE(viewport.y, 0.8f + 1e-4f);
        EXPECT_NEAR(place.position().z, 2.0f, 1e-4f);
        // t is the height within the range, 0 at the bottom and 1 at the top. At y = 0.5 it is
        // 0.5, the factor is 0.8 and the scale 0.65 * 0.8 = 0.52.
        const float t = (viewport.y - 0.2f) / 0.6f;
        EXPECT_NEAR(place.localScale().x, 0.65f * (1.0f - 0.4f * t), 1e-3f);
        EXPECT_NEAR(place.localScale().y, 0.65f * (1.0f - 0.4f * t), 1e-3f);
        EXPECT_EQ(place.rotationZ(), 0.0f);
        // The expected order comes from counting the rabbits below this one: the lowest has 300,
        // the next 298 and the highest of forty 300 - 2 * 39 = 222.
        int lower = 0;
        for (const SpriteRenderer* other : rabbits) {
            if (other->transform().position().y < place.position().y) ++lower;
        }
        EXPECT_EQ(rabbit->sortingOrder, 300 - 2 * lower);
        pictures.insert(rabbit->sprite ? rabbit->sprite->path() : "none");
    }
    // Forty rabbits are expected to use both pictures; a rabbit without a sprite would add "none"
    // and fail the comparison.
    EXPECT_EQ(pictures, (std::set<std::string>{"art/usagi_brown", "art/usagi_white"}));
}

TEST(RandomUsagiSpawner, OneHeightGivesEveryRabbitTheBottomScale) {
    World world;
    // Equal limits make the height range zero, where dividing by it would give no usable t; the
    // expected factor is 1, the same as at the bottom.
    LoadAndStart(world, std::string(kTemplate) + R"(, "minYViewport": 0.5, "maxYViewport": 0.5)", 12);
    const engine::Camera& camera = *engine::Camera::main();
    ASSERT_EQ(Rabbits().size(), 12u);
    for (const SpriteRenderer* rabbit : Rabbits()) {
        EXPECT_NEAR(camera.WorldToViewportPoint(rabbit->transform().position()).y, 0.5f, 1e-4f);
        EXPECT_NEAR(rabbit->transform().localScale().x, 0.65f, 1e-5f);
    }
}

TEST(RandomUsagiSpawner, HeightsOutsideTheScreenAreClamped) {
    World world;
    LoadAndStart(world, std::string(kTemplate) + R"(, "minYViewport": -3, "maxYViewport": 0.25)", 20);
    const engine::Camera& camera = *engine::Camera::main();
    for (const SpriteRenderer* rabbit : Rabbits()) {
        const float y = camera.WorldToViewportPoint(rabbit->transform().position()).y;
        EXPECT_GE(y, -1e-4f);
        // The clamp shows in the scale too: at y = 0.125, t is 0.5 and the scale 0.52, while a
        // range from -3 would give t = 0.96 and about 0.40.
        EXPECT_LE(y, 0.25f + 1e-4f);
        // t = y / 0.25 over 0 .. 0.25, not over -3 .. 0.25
        EXPECT_NEAR(rabbit->transform().localScale().x, 0.65f * (1.0f - 0.4f * y / 0.25f), 1e-3f);
    }
}

TEST(RandomUsagiSpawner, AMissingTemplateOrCameraStopsItWithAnError) {
    {
        World world;
        LoadAndStart(world, "", 5);
        EXPECT_TRUE(Rabbits().empty());
        EXPECT_EQ(world.CountLogs(LogLevel::Error, "[RandomSpriteSpawner] "), 1) << world.LogText();
        // The count is kept at 5 although no rabbit was placed, so spawnCount alone doesn't prove
        // that spawning took place.
        EXPECT_EQ(engine::FindObjectOfType<RandomUsagiSpawner>()->spawnCount, 5);
    }
    World world;
    // The template is present this time, so the missing camera is what stops the spawner.
    LoadAndStart(world, kTemplate, 5, false);
    EXPECT_TRUE(Rabbits().empty());
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[RandomSpriteSpawner] Main Camera が見つからないよ！"), 1)
        << world.LogText();
}
