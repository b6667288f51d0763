/*
 * Writes a boss's health by hand and reads back the colours this leaves on two sprites, the boss's
 * own and its child's. After each write one frame runs before the comparison, since the tint is
 * applied during a frame. Below the threshold each sprite must blend from its own saved colour
 * toward one shared target; from the threshold up it must show the saved colour again.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/HpColorController.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::GameObject;
using engine::testing::World;

namespace {

// Compares with a tolerance because blended floats rarely hit a decimal exactly; alpha counts too,
// as the target is half transparent.
void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

}  // namespace

// Two pictures saved as (0.2, 0.4, 0.6, 1) and white, tinted toward (1, 0, 0, 0.5) below 30 % of 100:
// t = 1 - r / 0.3 on every channel.
TEST(HpColorController, TintsLinearlyBelowTheThresholdAndRestoresAboveIt) {
    World world;
    world.SetDeltaTime(0.0625f);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
      {"id": "boss", "name": "Boss", "components": [
        {"type": "Boss", "maxHealth": 100},
        {"type": "SpriteRenderer", "color": [0.2, 0.4, 0.6, 1]},
        {"type": "HpColorController", "boss": {"ref": "boss", "component": "Boss"},
         "spriteRenderers": [{"ref": "boss", "component": "SpriteRenderer"},
                             {"ref": "arm", "component": "SpriteRenderer"}],
         "thresholdPercent": 0.3, "targetColor": [1, 0, 0, 0.5]}],
       "children": [{"id": "arm", "name": "Arm", "components": [{"type": "SpriteRenderer"}]}]}
    ]})"))
        << world.LogText();
    world.Step(1);
    auto* boss = engine::FindObjectOfType<game::Boss>();
    auto* body = boss->gameObject().GetComponent<engine::SpriteRenderer>();
    auto* arm = GameObject::Find("Arm")->GetComponent<engine::SpriteRenderer>();
    const Color saved{0.2f, 0.4f, 0.6f, 1.0f};
    // The scene gives the arm no colour, so its saved colour is a sprite's default white.
    const Color white = Color::White();

    // Halfway, worked out by hand: (0.2, 0.4, 0.6, 1) to (1, 0, 0, 0.5) and white to the same.
    boss->currentHealth = 15;
    world.Step(1);
    ExpectColor(body->color(), {0.6f, 0.2f, 0.3f, 0.75f});
    ExpectColor(arm->color(), {1.0f, 0.5f, 0.5f, 0.75f});

    struct Case {
        int health;
        float t;  // -1: the saved colours
    };
    // Health 15 of 100 gives t = 1 - 0.15 / 0.3 = 0.5, while 30 lies exactly on the threshold and
    // already expects the saved colours. The order matters: 29 straight after 0 would miss if the
    // tint were built on the last shown colour instead of the saved one.
    const Case cases[] = {{15, 0.5f}, {0, 1.0f}, {29, 1.0f / 30.0f}, {30, -1.0f}, {100, -1.0f}, {3, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        boss->currentHealth = c.health;
        world.Step(1);
        if (c.t < 0.0f) {
            ExpectColor(body->color(), saved);
            ExpectColor(arm->color(), white);
        } else {
            const Color target{1.0f, 0.0f, 0.0f, 0.5f};
            ExpectColor(body->color(), Color::LerpUnclamped(saved, target, c.t));
            ExpectColor(arm->color(), Color::LerpUnclamped(white, target, c.t));
        }
    }
}
