#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossPose.h"
#include "game/enemies/BossSpriteSwitcher.h"
#include "game/enemies/MoveWithinArea.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::testing::World;

namespace {

/// A boss of 100 health whose idle pictures (boss1_a, boss1_b) switch every second, with a pain face
/// for half a second after a hit and an attack face, at 0.125 s a frame.
class Faces : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadSceneText(R"({"gravity": [0, 0], "objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "bound", "name": "Bound"},
          {"id": "boss", "name": "Boss", "components": [
            {"type": "SpriteRenderer"},
            {"type": "Boss", "maxHealth": 100},
            {"type": "MoveWithinArea", "speed": 0, "leftBound": {"ref": "bound"}, "rightBound": {"ref": "bound"}},
            {"type": "BossSpriteSwitcher", "switchInterval": 1,
             "bossSprites": [{"sprite": "art/boss1_a"}, {"sprite": "art/boss1_b"}],
             "spriteRenderer": {"ref": "boss", "component": "SpriteRenderer"}},
            {"type": "BossPose", "painSeconds": 0.5, "painSprite": {"sprite": "art/boss1_pain"},
             "attackSprite": {"sprite": "art/boss3_attack"},
             "spriteRenderer": {"ref": "boss", "component": "SpriteRenderer"},
             "boss": {"ref": "boss", "component": "Boss"},
             "moveWithinArea": {"ref": "boss", "component": "MoveWithinArea"}}]}]})"))
            << world.LogText();
        GameObject* object = GameObject::Find("Boss");
        renderer = object->GetComponent<engine::SpriteRenderer>();
        boss = object->GetComponent<game::Boss>();
        mover = object->GetComponent<game::MoveWithinArea>();
        pose = object->GetComponent<game::BossPose>();
        world.Step(1);
    }
    /// Which picture is shown, by the names of the scene.
    std::string Shown() const {
        const auto& idle = GameObject::Find("Boss")->GetComponent<game::BossSpriteSwitcher>()->bossSprites;
        if (renderer->sprite == idle[0]) return "boss1_a";
        if (renderer->sprite == idle[1]) return "boss1_b";
        if (renderer->sprite == pose->painSprite) return "boss1_pain";
        if (renderer->sprite == pose->attackSprite) return "boss3_attack";
        return "something else";
    }

    World world;
    engine::SpriteRenderer* renderer = nullptr;
    game::Boss* boss = nullptr;
    game::MoveWithinArea* mover = nullptr;
    game::BossPose* pose = nullptr;
};

}  // namespace

// A hit shows the pain face for four frames (0.5 s) and then the idle picture of the moment, which has
// switched meanwhile.
TEST_F(Faces, PainShowsForItsTimeThenTheIdlePictureReturns) {
    world.Step(6);
    EXPECT_EQ(Shown(), "boss1_a");
    boss->TakeDamage(10);
    world.Step(1);
    EXPECT_EQ(Shown(), "boss1_pain");
    world.Step(3);  // 1.25 s: the switcher has moved on under the face
    EXPECT_EQ(Shown(), "boss1_pain");
    world.Step(1);
    EXPECT_EQ(Shown(), "boss1_b");
}

TEST_F(Faces, AttackFaceWhileAttackingAndPainFromDeathOn) {
    mover->isAttack = true;
    world.Step(1);
    EXPECT_EQ(Shown(), "boss3_attack");
    mover->isAttack = false;
    world.Step(1);
    EXPECT_EQ(Shown(), "boss1_a");
    boss->currentHealth = 0;
    world.Step(40);
    EXPECT_EQ(Shown(), "boss1_pain");
}
