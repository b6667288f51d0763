#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/enemies/MoveWithinArea.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "game/player/PlayerHealth.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::testing::World;

namespace {

/// The rabbit (a kinematic 1.7 x 1.4 box at the origin) with its health and damage controller, a boss
/// mover whose attack flag the tests set by hand, and two boss bodies (dynamic, held in place) waiting
/// far apart until a test moves them onto the rabbit. The play is in `Main`.
class Contact : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.0625f);
        const char* bossBody = R"("tag": "Boss", "components": [
              {"type": "Rigidbody2D", "gravityScale": 0, "freezeRotation": true,
               "freezePositionX": true, "freezePositionY": true},
              {"type": "BoxCollider2D", "size": [1, 1]}]})";
        ASSERT_TRUE(world.LoadSceneText(std::string(R"({"gravity": [0, 0], "objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
          {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
           "components": [{"type": "Camera"}, {"type": "CameraShake"}]},
          {"id": "se", "name": "SEPlayer", "components": [{"type": "AudioSource"}]},
          {"id": "rabbit", "name": "Rabbit", "tag": "Player", "components": [
            {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0},
            {"type": "BoxCollider2D", "size": [1.7, 1.4]},
            {"type": "PlayerHealth", "moveWithinArea": {"ref": "mover", "component": "MoveWithinArea"},
             "playerDamageController": {"ref": "rabbit", "component": "PlayerDamageController"}},
            {"type": "PlayerDamageController", "difficulityParam": {"asset": "Data/DifficultyParams"},
             "cameraShake": {"ref": "camera", "component": "CameraShake"},
             "sePlayer": {"ref": "se", "component": "AudioSource"}}]},
          {"id": "bound", "name": "Bound"},
          {"id": "mover", "name": "Mover", "components": [
            {"type": "MoveWithinArea", "speed": 0, "leftBound": {"ref": "bound"}, "rightBound": {"ref": "bound"}}]},
          {"id": "bossA", "name": "BossA", "transform": {"position": [-20, 20, 0]}, )") +
                                        bossBody + R"(,
          {"id": "bossB", "name": "BossB", "transform": {"position": [20, 20, 0]}, )" +
                                        bossBody + R"(
        ]})"))
            << world.LogText();
        world.Step(1);
        ASSERT_EQ(
            engine::ComponentRegistry::Instance().WriteField(*game::GameController::Instance(), "_gameState", "Main"),
            "");
        health = engine::FindObjectOfType<game::PlayerHealth>();
        damage = engine::FindObjectOfType<game::PlayerDamageController>();
        mover = engine::FindObjectOfType<game::MoveWithinArea>();
        bossA = GameObject::Find("BossA");
        bossB = GameObject::Find("BossB");
    }

    void Touch(GameObject& boss, float x) {
        boss.transform().SetPosition({x, 0.0f, 0.0f});
        world.Step(1);
    }
    void Leave(GameObject& boss) {
        boss.transform().SetPosition({boss.transform().position().x * 20.0f, 20.0f, 0.0f});
        world.Step(1);
    }
    void EndDamageTime() {
        for (int i = 0; i < 200 && damage->IsDamageTime(); ++i) world.Step();
        ASSERT_FALSE(damage->IsDamageTime());
    }

    World world;
    game::PlayerHealth* health = nullptr;
    game::PlayerDamageController* damage = nullptr;
    game::MoveWithinArea* mover = nullptr;
    GameObject* bossA = nullptr;
    GameObject* bossB = nullptr;
};

}  // namespace

// Two resting bosses: the first touch is only counted, the second is the caught hit; whichever leaves
// first clears the flag with no hit, and the other leaving brings the count back to 0.
TEST_F(Contact, TwoRestingBossesAtOnceHitOnce) {
    Touch(*bossA, -0.8f);
    EXPECT_EQ(health->bossCount, 1);
    EXPECT_FALSE(health->isCaughtBetweenBosses);
    EXPECT_EQ(damage->damageCount, 0);
    Touch(*bossB, 0.8f);
    EXPECT_EQ(health->bossCount, 2);
    EXPECT_TRUE(health->isCaughtBetweenBosses);
    EXPECT_EQ(damage->damageCount, 1);
    EndDamageTime();

    Leave(*bossB);
    EXPECT_EQ(health->bossCount, 1);
    EXPECT_FALSE(health->isCaughtBetweenBosses);
    Leave(*bossA);
    EXPECT_EQ(health->bossCount, 0);
    EXPECT_EQ(damage->damageCount, 1);
}

// A dashing boss hurts as it touches and is not counted, but its leaving is: the count falls to -1, and
// then two resting bosses touching reach only 1, no hit.
TEST_F(Contact, ADashingBossHurtsOnContactAndDrivesTheCountBelowZero) {
    mover->isAttack = true;
    Touch(*bossA, -0.8f);
    EXPECT_EQ(damage->damageCount, 1);
    EXPECT_EQ(health->bossCount, 0);
    Leave(*bossA);
    EXPECT_EQ(health->bossCount, -1);
    EndDamageTime();

    mover->isAttack = false;
    Touch(*bossA, -0.8f);
    Touch(*bossB, 0.8f);
    EXPECT_EQ(health->bossCount, 1);
    EXPECT_FALSE(health->isCaughtBetweenBosses);
    EXPECT_EQ(damage->damageCount, 1);
}

// Inside a running damage time the dashing boss's touch is refused and still not counted.
TEST_F(Contact, ADashingBossDuringDamageTimeDealsNothing) {
    ASSERT_TRUE(damage->TakeDamage());
    mover->isAttack = true;
    Touch(*bossA, -0.8f);
    EXPECT_EQ(damage->damageCount, 1);
    EXPECT_EQ(health->bossCount, 0);
    EXPECT_TRUE(damage->IsDamageTime());
}
