#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include "game/eggs/Egg.h"
#include "game/enemies/FlyingBird.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::FlyingBird;

namespace {

/// The rabbit (a 1.7 x 1.4 box, its bottom edge at y = rabbitY - 0.7) and a bird root at `birdAt`, turned
/// by `rotation`, with the bird (a trigger of radius 0.3) on its child. No gravity: only the bird's own
/// flight moves anything.
class Sky {
public:
    explicit Sky(const std::string& birdAt, float rotation = 0.0f, float rabbitY = 2.0f, bool withRabbit = true) {
        world.SetDeltaTime(0.125f);
        std::string rabbit;
        if (withRabbit) {
            rabbit = R"({"id": "rabbit", "name": "Rabbit", "tag": "Player",
              "transform": {"position": [0, )" +
                     std::to_string(rabbitY) + R"(, 0]}, "components": [
                {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
                {"type": "BoxCollider2D", "size": [1.7, 1.4]},
                {"type": "PlayerHealth", "playerDamageController": {"ref": "rabbit", "component": "PlayerDamageController"}},
                {"type": "PlayerDamageController", "difficulityParam": {"asset": "Data/DifficultyParams"},
                 "cameraShake": {"ref": "camera", "component": "CameraShake"},
                 "sePlayer": {"ref": "se", "component": "AudioSource"}}]},
              {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
               "components": [{"type": "Camera"}, {"type": "CameraShake"}]},
              {"id": "se", "name": "SEPlayer", "tag": "SEPlayer", "components": [{"type": "AudioSource"}]},)";
        }
        ok = world.LoadSceneText(R"({"gravity": [0, 0], "objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},)" +
                                 rabbit + R"(
          {"id": "bird", "name": "Bird", "tag": "Chicken",
           "transform": {"position": )" +
                                 birdAt + R"(, "rotation": )" + std::to_string(rotation) + R"(}, "children": [
            {"id": "body", "name": "BirdBody", "components": [
              {"type": "SpriteRenderer"},
              {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "freezeRotation": true},
              {"type": "CircleCollider2D", "radius": 0.3, "isTrigger": true},
              {"type": "FlyingBird", "difficulityParam": {"asset": "Data/DifficultyParams"},
               "destroyYCoordinate": 10}]}]}
        ]})");
        if (!ok) return;
        root = GameObject::Find("Bird");
        bird = engine::FindObjectOfType<FlyingBird>();
        damage = engine::FindObjectOfType<game::PlayerDamageController>();
    }

    /// The controller's own opening sets `Opening` in the first frame, so this runs after it.
    void SetState(const char* state) {
        auto& registry = engine::ComponentRegistry::Instance();
        ASSERT_EQ(registry.WriteField(*game::GameController::Instance(), "_gameState", state), "");
    }
    bool Shown() const { return bird->GetComponent<engine::SpriteRenderer>()->enabled(); }

    World world;
    bool ok = false;
    engine::Ref<GameObject> root;
    FlyingBird* bird = nullptr;
    game::PlayerDamageController* damage = nullptr;
};

}  // namespace

// The shipped table: birdSpeed 2 on row 0 (Easy), 3 on row 1 (Normal). Turned 30 degrees to the left the
// bird's up axis is (-sin 30, cos 30); four frames are half a second.
TEST(FlyingBird, FliesAlongItsUpAxisAtTheDifficultysBirdSpeed) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        Sky sky("[1, -3, 0]", 30.0f, 100.0f);
        ASSERT_TRUE(sky.ok) << sky.world.LogText();
        game::AESHelper::SetEncryptedInt("difficultyNum", row);
        const float travelled = (row == 0 ? 2.0f : 3.0f) * 0.5f;
        sky.world.Step(4);
        const engine::Vec3 p = sky.bird->transform().position();
        EXPECT_NEAR(p.x, 1.0f - std::sin(30.0f * engine::Mathf::kDeg2Rad) * travelled, 1e-4f);
        EXPECT_NEAR(p.y, -3.0f + std::cos(30.0f * engine::Mathf::kDeg2Rad) * travelled, 1e-4f);
        // The root stays where the egg left it; only the bird moves.
        EXPECT_NEAR(sky.root->transform().position().y, -3.0f, 1e-5f);
    }
}

TEST(FlyingBird, ARowWithBirdSpeedZeroLeavesTheBirdHanging) {
    Sky sky("[0, -3, 0]", 0.0f, 100.0f);
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    sky.bird->difficulityParam = std::make_shared<game::DifficulityParamDataCenter>();
    sky.bird->difficulityParam->difficulity.resize(1);
    sky.bird->difficulityParam->difficulity[0].birdSpeed = 0;
    sky.world.Step(8);
    EXPECT_NEAR(sky.bird->transform().position().y, -3.0f, 1e-5f);
    EXPECT_EQ(sky.world.CountLogs(LogLevel::Error, "[FlyingBird]"), 0) << sky.world.LogText();
}

TEST(FlyingBird, AStoredDifficultyOutsideTheTableIsReportedOnceAndTheBirdHangs) {
    Sky sky("[0, -3, 0]", 0.0f, 100.0f);
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    game::AESHelper::SetEncryptedInt("difficultyNum", 7);
    sky.world.Step(8);
    EXPECT_NEAR(sky.bird->transform().position().y, -3.0f, 1e-5f);
    EXPECT_EQ(sky.world.CountLogs(LogLevel::Error, "[FlyingBird]"), 1) << sky.world.LogText();
}

// At 2 units per second a frame is a quarter unit: y = 1 after frame 4 is not above the line at 1...
TEST(FlyingBird, TheRootIsRemovedOnceTheBirdIsAboveItsLine) {
    Sky sky("[0, 0, 0]", 0.0f, 100.0f);
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    sky.bird->destroyYCoordinate = 1.0f;
    engine::Ref<GameObject> body = &sky.bird->gameObject();
    sky.world.Step(4);
    EXPECT_NEAR(body->transform().position().y, 1.0f, 1e-5f);
    EXPECT_TRUE(sky.root);
    sky.world.Step(1);  // ...y = 1.25 after frame 5 is
    EXPECT_FALSE(sky.root);
    EXPECT_FALSE(body);
}

// Flying up at 2 units per second from y = 0, the bird's top (y + 0.3) reaches the rabbit's bottom edge at
// 1.3 when y = 1, after frame 4; after frame 3 (y = 0.75) it is still clear of it.
TEST(FlyingBird, MeetingTheRabbitInMainDealsOneHitAndHidesTheBird) {
    Sky sky("[0, 0, 0]");
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    sky.world.Step(1);
    sky.SetState("Main");
    sky.world.Step(2);
    EXPECT_EQ(sky.damage->damageCount, 0);
    EXPECT_TRUE(sky.Shown());
    sky.world.Step(2);
    EXPECT_EQ(sky.damage->damageCount, 1);
    EXPECT_TRUE(sky.damage->IsDamageTime());
    EXPECT_FALSE(sky.Shown());
    EXPECT_FALSE(sky.world.HasLog(LogLevel::Error, "PlayerDamageController")) << sky.world.LogText();
    // It flies on, unseen, through and past the rabbit without a second hit, even after the damage time.
    sky.world.Step(20);
    EXPECT_EQ(sky.damage->damageCount, 1);
    EXPECT_FALSE(sky.damage->IsDamageTime());
    EXPECT_TRUE(sky.root);
    EXPECT_GT(sky.bird->transform().position().y, 5.0f);
    EXPECT_FALSE(sky.Shown());
}

TEST(FlyingBird, OutsideMainOrInDamageTimeTheBirdDoesNoHarmButStillHides) {
    struct Case {
        const char* name;
        const char* state;
        bool damageTime;
    };
    const Case cases[] = {
        {"opening", "Opening", false}, {"boss entrance", "BossAppear", false}, {"game over", "GameOver", false},
        {"ending", "Ending", false},   {"damage time in Main", "Main", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sky sky("[0, 0, 0]");
        ASSERT_TRUE(sky.ok) << sky.world.LogText();
        sky.world.Step(1);
        sky.SetState(c.state);
        if (c.damageTime) {
            sky.damage->isDamageTime = true;
            sky.damage->damageTimer = 100.0f;
        }
        sky.world.Step(5);
        EXPECT_EQ(sky.damage->damageCount, 0);
        EXPECT_FLOAT_EQ(sky.damage->damageTimer, c.damageTime ? 100.0f - 0.625f : 0.0f);
        EXPECT_FALSE(sky.Shown());
    }
}

TEST(FlyingBird, OnlyTheRabbitCountsAsMet) {
    Sky sky("[0, 0, 0]", 0.0f, 100.0f);
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    sky.world.Step(1);
    sky.SetState("Main");
    GameObject& other = sky.world.CreateObject("Wall");
    other.transform().SetPosition({0, 2, 0});
    other.AddComponent<engine::BoxCollider2D>().SetSize({1.7f, 1.4f});
    sky.world.Step(7);  // through the box
    EXPECT_GT(sky.bird->transform().position().y, 1.5f);
    EXPECT_TRUE(sky.Shown());
    EXPECT_EQ(sky.damage->damageCount, 0);
}

TEST(FlyingBird, WithoutPlayerHealthInTheSceneItIsReportedAndTheBirdStillHides) {
    Sky sky("[0, 0, 0]", 0.0f, 2.0f, false);
    ASSERT_TRUE(sky.ok) << sky.world.LogText();
    GameObject& rabbit = sky.world.CreateObject("Rabbit");
    rabbit.SetTag("Player");
    rabbit.transform().SetPosition({0, 2, 0});
    rabbit.AddComponent<engine::BoxCollider2D>().SetSize({1.7f, 1.4f});
    sky.world.Step(6);
    EXPECT_EQ(sky.world.CountLogs(LogLevel::Error, "PlayerHealth component not found in the scene."), 1)
        << sky.world.LogText();
    EXPECT_FALSE(sky.Shown());
}

// The shipped play: the egg's fall-out template is a bird, left at the bottom aimed at the rabbit at
// (0, -3.2), and it flies into the rabbit at Easy's 2 units per second.
TEST(FlyingBird, TheEggsFallOutBirdInTheGameSceneFliesIntoTheRabbit) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step(49);  // past the six-second opening
    ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::Main);
    std::string error;
    const auto egg = engine::LoadPrefab("Prefabs/Egg", error);
    ASSERT_TRUE(egg) << error;
    GameObject* eggObject = engine::Instantiate(egg, {0, 6, 0}, 0.0f);
    ASSERT_TRUE(eggObject);
    const auto fallOut = eggObject->GetComponent<game::Egg>()->fallOutPrefab;
    engine::Destroy(*eggObject);
    ASSERT_TRUE(fallOut);
    engine::Ref<GameObject> root = engine::Instantiate(fallOut, {0, -5.6f, 0}, 0.0f);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->CompareTag("Chicken"));  // cleared with the field
    auto* bird = root->GetComponentInChildren<FlyingBird>();
    ASSERT_TRUE(bird);
    auto& damage = *engine::FindObjectOfType<game::PlayerDamageController>();
    // The rabbit's box reaches down to -3.2 - 0.1 - 0.7 = -4.0; the bird's reach decides the frame, so
    // only the outcome is checked: within two seconds (4 units) it has met the rabbit once.
    world.Step(16);
    EXPECT_EQ(damage.damageCount, 1);
    EXPECT_FALSE(bird->GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_TRUE(root);
}
