/*
 * Builds a small scene for each case, lets the boss start, then switches on an egg that already
 * lies on the damage area and compares the boss's health a few frames later. The scene text takes
 * the tag, the mark and the wiring as parameters, so that a case can change one of them alone.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::testing::World;

namespace {

/// A boss of 100 health whose damage area (a 2 x 2 trigger at the origin) takes 10 per hit, and an egg
/// on the area, switched on once the boss has started: tagged `tag`, marked when `marked`.
std::string Field(const char* tag, bool marked, bool withBoss = true) {
    // Without `withBoss` only the reference in BossDamage is left out; the boss itself stays in
    // the scene, so its health can still be read. Zero gravity and destroy limits of 50 keep the
    // egg at the origin.
    return std::string(R"({"gravity": [0, 0], "objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
      {"id": "boss", "name": "Boss", "transform": {"position": [0, 8, 0]},
       "components": [{"type": "Boss", "maxHealth": 100}]},
      {"id": "area", "name": "BossHitArea", "components": [
        {"type": "BoxCollider2D", "size": [2, 2], "isTrigger": true},
        {"type": "BossDamage", "damageAmount": 10)") +
           (withBoss ? R"(, "boss": {"ref": "boss", "component": "Boss"})" : "") + R"(}]},
      {"id": "egg", "name": "Egg", "active": false, "tag": ")" +
           tag + R"(", "components": [
        {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0},
        {"type": "CircleCollider2D", "radius": 0.3},
        {"type": "Egg", "lowerDestroyYCoordinate": -50, "upperDestroyYCoordinate": 50,
         "horizontalDestroyXCoordinate": 50, "isCollisionFlliper": )" +
           (marked ? "true" : "false") + R"(, "collisionFliperTimer": 1}]}
    ]})";
}

}  // namespace

TEST(BossDamage, OnlyAMarkedEggWithTheTagHurtsTheBoss) {
    struct Case {
        const char* name;
        const char* tag;
        bool marked;
        bool withBoss;
        int health;
    };
    // Each row after the first changes one condition of the hit that counts, which leaves 100 - 10
    // = 90.
    const Case cases[] = {
        {"a marked ball", "Ball", true, true, 90},
        {"an unmarked ball", "Ball", false, true, 100},
        {"a marked egg without the tag", "Untagged", true, true, 100},
        {"no boss wired", "Ball", true, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.0625f);
        ASSERT_TRUE(world.LoadSceneText(Field(c.tag, c.marked, c.withBoss))) << world.LogText();
        // The boss gets its health in this frame, while the egg is still off and cannot hit it.
        world.Step(1);
        engine::Ref<game::Boss> boss = engine::FindObjectOfType<game::Boss>();
        ASSERT_EQ(boss->CurrentHealth(), 100);
        for (const auto& object : engine::SceneManager::GetActiveScene().objects()) {
            if (object->name() == "Egg") object->SetActive(true);
        }
        world.Step(4);  // the egg enters once and stays
        // A hit in each of the four frames would leave 60, so 90 also proves that staying inside
        // costs nothing more.
        EXPECT_EQ(boss->CurrentHealth(), c.health) << world.LogText();
    }
}
