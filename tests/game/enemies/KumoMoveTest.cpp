/*
 * Checks how a drifting cloud moves, draws its random side speed and direction, speeds up in
 * damage time and is removed beyond its lines. Each test assembles a scene as JSON text from the
 * helpers below, steps a fixed number of frames and compares the cloud's place with values worked
 * out by hand. Randomness is either pinned by equal speed bounds, read back from the cloud itself,
 * or judged over many clouds at once.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "game/enemies/KumoMove.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::KumoMove;

namespace {

// Matched against the logged text, so it has to change together with the message the component
// writes.
constexpr const char* kNoPlayerError = "KumoMove: PlayerDamageControllerがみつかりませんでした";

/// A scene with the rabbit's damage controller (on the shipped difficulty table: damage factor 1.5 for
/// Easy, 2 for Normal) and one cloud made of `cloudJson`.
std::string SceneWith(const std::string& cloudJson, bool withPlayer = true) {
    std::string objects =
        R"({"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]})";
    if (withPlayer) {
        // This piece brings its own leading comma, so leaving the rabbit out still gives a valid
        // list.
        objects += R"(, {"id": "rabbit", "name": "Rabbit", "tag": "Player", "components": [
            {"type": "PlayerDamageController", "difficulityParam": {"asset": "Data/DifficultyParams"}}]})";
    }
    // The cloud text goes in as it stands: one or more complete objects, separated by commas but
    // with none at either end.
    return R"({"objects": [)" + objects + ", " + cloudJson + "]}";
}

/// A cloud at `position`, turned by `rotation` degrees and scaled by `scale`, whose sideways speed is
/// pinned to `sideways` (both bounds equal) and whose removal lines are far away unless given.
std::string Cloud(const std::string& position, float rotation, const std::string& scale, float sideways,
                  const std::string& extra = R"(, "destroyYPosition": 100, "destroyXPosition": 100)") {
    // `extra` lands inside the KumoMove component straight after its last field, so it must be
    // empty or start with a comma. With both speed bounds equal, only the left or right direction
    // is still left to chance.
    return R"({"id": "cloud", "name": "Kumo", "transform": {"position": )" + position + R"(, "rotation": )" +
           std::to_string(rotation) + R"(, "scale": )" + scale +
           R"(}, "components": [{"type": "SpriteRenderer"}, {"type": "KumoMove", "fallSpeed": 2, "minMoveSpeed": )" +
           std::to_string(sideways) + R"(, "maxMoveSpeed": )" + std::to_string(sideways) + extra + "}]}";
}

}  // namespace

// Four frames of 1/8 s are half a second: 2 units per second down the own axis is 1 unit, 1.5 sideways
// is 0.75 units in the drawn direction.
TEST(KumoMove, DriftsAlongItsOwnDownAndRightAxesWhateverItsMirroring) {
    struct Case {
        const char* name;
        float rotation;
        const char* scale;
        engine::Vec2 down;   // the own down axis in the world
        engine::Vec2 right;  // the own right axis
    };
    // Mirroring by a negative x scale must leave both axes as they are, while a quarter turn to
    // the left carries down (0, -1) to (1, 0) and right (1, 0) to (0, 1).
    const Case cases[] = {
        {"upright", 0.0f, "[1, 1, 1]", {0, -1}, {1, 0}},
        {"mirrored", 0.0f, "[-1.5, 0.7, 1]", {0, -1}, {1, 0}},
        {"turned a quarter left", 90.0f, "[1, 1, 1]", {1, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadSceneText(SceneWith(Cloud("[1, 2, 0]", c.rotation, c.scale, 1.5f)))) << world.LogText();
        world.Step(4);
        KumoMove& cloud = *engine::FindObjectOfType<KumoMove>();
        EXPECT_FLOAT_EQ(cloud.moveSpeed, 1.5f);
        // The direction is random, so the expected place is built from the value drawn; a wrong
        // value has to end the test here, before it can slip into that expectation.
        ASSERT_TRUE(cloud.moveDirection == -1.0f || cloud.moveDirection == 1.0f) << cloud.moveDirection;
        const engine::Vec3 p = cloud.transform().position();
        // For the turned cloud this gives x = 1 + 1 = 2 and y = 2 + 0.75 or 2 - 0.75, depending on
        // the direction.
        EXPECT_NEAR(p.x, 1.0f + c.down.x * 1.0f + c.right.x * 0.75f * cloud.moveDirection, 1e-5f);
        EXPECT_NEAR(p.y, 2.0f + c.down.y * 1.0f + c.right.y * 0.75f * cloud.moveDirection, 1e-5f);
        EXPECT_EQ(world.CountLogs(LogLevel::Error, "KumoMove"), 0) << world.LogText();
    }
}

TEST(KumoMove, SideSpeedAndDirectionAreDrawnPerCloud) {
    World world;
    std::string clouds;
    for (int i = 0; i < 60; ++i) {
        // The height line is raised to 100 because the default one would remove clouds that start
        // at y = 0, leaving nothing to count.
        clouds += (i ? ", " : "") + std::string(R"({"name": "Kumo", "components": [{"type": "SpriteRenderer"},
            {"type": "KumoMove", "minMoveSpeed": 1, "maxMoveSpeed": 3, "destroyYPosition": 100}]})");
    }
    ASSERT_TRUE(world.LoadSceneText(SceneWith(clouds))) << world.LogText();
    world.Step(1);
    int left = 0, right = 0;
    // Each extreme starts at the opposite end of the range, so the first speed within it already
    // replaces both.
    float slowest = 3.0f, fastest = 1.0f;
    for (const KumoMove* cloud : engine::FindObjectsOfType<KumoMove>()) {
        EXPECT_GE(cloud->moveSpeed, 1.0f);
        EXPECT_LE(cloud->moveSpeed, 3.0f);
        slowest = std::fmin(slowest, cloud->moveSpeed);
        fastest = std::fmax(fastest, cloud->moveSpeed);
        if (cloud->moveDirection == -1.0f) ++left;
        if (cloud->moveDirection == 1.0f) ++right;
    }
    // Holds only if the sixty clouds are still there and each drew exactly -1 or 1.
    EXPECT_EQ(left + right, 60);
    // Sixty fair coins land within 15 of 30 on either side all but once in ten thousand runs.
    EXPECT_GT(left, 15);
    EXPECT_GT(right, 15);
    // A quarter of the range lies below 1.5 and a quarter above 2.5; with uniform draws, sixty
    // clouds miss one such quarter with a chance of 0.75^60, about 3 in 100 million.
    EXPECT_LT(slowest, 1.5f);
    EXPECT_GT(fastest, 2.5f);
}

TEST(KumoMove, DamageTimeSpeedsTheFallByTheDifficultyFactorButNotTheSideDrift) {
    struct Case {
        int difficultyNum;
        bool damageTime;
        float fallen;  // units fallen in half a second at 2 units per second
    };
    // Plain fall is 2 * 0.5 = 1 unit; in damage time Easy makes it 1 * 1.5 = 1.5 and Normal 1 * 2
    // = 2. The rows outside damage time show that the difficulty alone changes nothing.
    const Case cases[] = {{0, false, 1.0f}, {0, true, 1.5f}, {1, true, 2.0f}, {1, false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficultyNum) + (c.damageTime ? " in damage time" : " outside damage time"));
        World world;
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadSceneText(SceneWith(Cloud("[0, 0, 0]", 0.0f, "[1, 1, 1]", 1.0f)))) << world.LogText();
        // Stored before the first frame, so the whole fall is measured under one difficulty.
        game::AESHelper::SetEncryptedInt("difficultyNum", c.difficultyNum);
        auto& damage = *engine::FindObjectOfType<game::PlayerDamageController>();
        damage.isDamageTime = c.damageTime;
        // Far longer than the half second stepped here, so the damage time cannot run out midway
        // and mix two fall speeds.
        damage.damageTimer = c.damageTime ? 100.0f : 0.0f;
        world.Step(4);
        KumoMove& cloud = *engine::FindObjectOfType<KumoMove>();
        // The scene gives the cloud no reference to the controller, so it must have found it by
        // itself.
        EXPECT_EQ(cloud.damageController.Get(), &damage);
        EXPECT_NEAR(cloud.transform().position().y, -c.fallen, 1e-5f);
        // The drift stays 1 * 0.5 = 0.5 units in every row, with or without the factor.
        EXPECT_NEAR(cloud.transform().position().x, 0.5f * cloud.moveDirection, 1e-5f);
    }
}

TEST(KumoMove, IsRemovedOnceAboveItsHeightLineOrBeyondItsSideLines) {
    struct Case {
        const char* name;
        const char* position;
        const char* lines;
        // Whether the cloud is still there after the first frame and after three more.
        bool stays;
    };
    // The clouds neither fall nor drift; only their starting place decides.
    const Case cases[] = {
        {"just below the height line", "[0, 2.99, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", true},
        {"on the height line", "[0, 3, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", true},
        {"just above the height line", "[0, 3.01, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", false},
        {"just inside the right line", "[3.99, 0, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", true},
        {"just beyond the right line", "[4.01, 0, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", false},
        {"just inside the left line", "[-3.99, 0, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", true},
        {"just beyond the left line", "[-4.01, 0, 0]", R"(, "destroyYPosition": 3, "destroyXPosition": 4)", false},
        {"default lines, mid-screen: above -5", "[0, 0, 0]", "", false},
        {"default lines, low and central", "[9.9, -5.1, 0]", "", true},
        {"default lines, low but beyond 10", "[10.1, -5.1, 0]", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.125f);
        // Written out here because the shared helper fixes the fall speed at 2, which would carry
        // a cloud placed 0.01 from a line away from its starting place.
        const std::string cloud = R"({"name": "Kumo", "transform": {"position": )" + std::string(c.position) +
                                  R"(}, "components": [{"type": "SpriteRenderer"}, {"type": "KumoMove", "fallSpeed": 0,
            "minMoveSpeed": 0, "maxMoveSpeed": 0)" +
                                  c.lines + "}]}";
        ASSERT_TRUE(world.LoadSceneText(SceneWith(cloud))) << world.LogText();
        // Taken before the first frame, while the cloud surely exists; the reference turns false
        // once the object is removed.
        engine::Ref<GameObject> kumo = GameObject::Find("Kumo");
        world.Step(1);
        EXPECT_EQ(static_cast<bool>(kumo), c.stays);
        world.Step(3);
        EXPECT_EQ(static_cast<bool>(kumo), c.stays);
    }
}

TEST(KumoMove, ReportsAMissingRabbitOrPictureAndStillDrifts) {
    World world;
    world.SetDeltaTime(0.125f);
    const std::string bare = R"({"name": "Kumo", "components": [{"type": "KumoMove", "fallSpeed": 2,
        "minMoveSpeed": 0, "maxMoveSpeed": 0, "destroyYPosition": 100}]})";
    ASSERT_TRUE(world.LoadSceneText(SceneWith(bare, false))) << world.LogText();
    // Four frames rather than one, so that a report repeated every frame would push the counts
    // below past 1.
    world.Step(4);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, kNoPlayerError), 1) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "SpriteRenderer"), 1) << world.LogText();
    // Without a controller the cloud falls at its plain speed, 2 * 0.5 = 1 unit from y = 0.
    EXPECT_NEAR(GameObject::Find("Kumo")->transform().position().y, -1.0f, 1e-5f);
}
