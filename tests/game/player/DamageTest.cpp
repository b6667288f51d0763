/*
 * Checks the player's damage time, the pictures that blink and spin during it, and the camera
 * shake. The damage tests load the game scene, step past the opening into Main, call TakeDamage
 * and then step the world while watching the timer and the viewer. The shake tests use a bare
 * object and follow its position frame by frame, with and without reduced motion. Each test runs
 * on a fixed time step, so its frame counts hold only together with that step.
 */
#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerDamageController.h"
#include "game/player/PlayerDamageTimeViewer.h"
#include "ui/ComfortSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::GameObject;
using engine::testing::World;
using game::GameState;
using game::PlayerDamageController;

namespace {

class Damage : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        damage = engine::FindObjectOfType<PlayerDamageController>();
        viewer = engine::FindObjectOfType<game::PlayerDamageTimeViewer>();
        ASSERT_TRUE(damage && viewer);
    }
    // The cap of 100 frames, 12.5 s at a step of 0.125, is far above the longest damage time here
    // of 1.75 s and keeps a timer that never ends from hanging the run.
    void WaitUntilOver() {
        for (int i = 0; i < 100 && damage->IsDamageTime(); ++i) world.Step();
    }
    World world;
    PlayerDamageController* damage = nullptr;
    game::PlayerDamageTimeViewer* viewer = nullptr;
};

}  // namespace

TEST_F(Damage, HitsAreRefusedOutsideMainAndDuringDamageTime) {
    world.Step(1);
    EXPECT_FALSE(damage->TakeDamage());  // the opening
    // Together with the step above this makes 49 frames, or 6.125 s, by which time the opening is
    // over.
    world.Step(48);
    ASSERT_EQ(game::GameController::Instance()->gameState(), GameState::Main);
    EXPECT_TRUE(damage->TakeDamage());
    EXPECT_FALSE(damage->TakeDamage());  // a second bird in damage time does nothing
    EXPECT_EQ(damage->damageCount, 1);
    // The refused hit neither adds to the count nor restarts or lengthens the timer.
    EXPECT_FLOAT_EQ(damage->damageTimer, 1.0f);
}

// The length follows the hits taken so far: 1 s plus 0.25 s for each earlier one, so the fourth
// lasts 1 + 3 × 0.25 = 1.75 s.
TEST_F(Damage, EveryHitOfThePlayLastsAQuarterSecondLonger) {
    world.Step(49);
    const float expected[] = {1.0f, 1.25f, 1.5f, 1.75f};
    for (float length : expected) {
        ASSERT_TRUE(damage->TakeDamage());
        EXPECT_FLOAT_EQ(damage->damageTimer, length);
        WaitUntilOver();
        EXPECT_EQ(damage->damageTimer, 0.0f);
    }
    EXPECT_EQ(damage->damageCount, 4);
}

TEST_F(Damage, PicturesBlinkAndTheSpinningPartIsRestoredAfterwards) {
    world.SetDeltaTime(0.1f);  // 0.1 + 0.1 is exactly the 0.2 s blink interval in floats
    // The step is shorter than in SetUp, so reaching Main takes more frames: 61 × 0.1 s = 6.1 s.
    world.Step(61);
    ASSERT_EQ(game::GameController::Instance()->gameState(), GameState::Main);
    engine::SpriteRenderer& head = *viewer->spriteRenderers[0];
    const engine::Color saved = head.color();
    engine::Transform& spinning = *viewer->rotateTarget;
    const float savedRotation = spinning.rotationZ();
    ASSERT_TRUE(damage->TakeDamage());
    world.Step(1);
    EXPECT_EQ(head.color().a, saved.a);
    world.Step(1);  // 0.2 s: off
    EXPECT_EQ(head.color().a, viewer->offAlpha);
    world.Step(2);  // 0.4 s: on again
    EXPECT_EQ(head.color().a, saved.a);
    world.Step(1);
    EXPECT_NE(spinning.rotationZ(), savedRotation);
    // The second turning part must show the same angle as the first in the same frame.
    EXPECT_EQ(viewer->rotateUI->rotationZ(), spinning.rotationZ());
    WaitUntilOver();
    world.Step(1);  // the first frame after the damage time restores the saved look
    EXPECT_EQ(head.color(), saved);
    EXPECT_FLOAT_EQ(spinning.rotationZ(), savedRotation);
}

TEST(CameraShake, MovesAroundTheOriginAndPutsTheObjectBack) {
    World world;
    world.SetDeltaTime(0.1f);
    GameObject& object = world.CreateObject("camera");
    object.transform().SetLocalPosition({2, 3, -10});
    auto& shake = object.AddComponent<game::CameraShake>();
    shake.shakePowerX = 0.5f;
    shake.shakePowerY = 0.25f;
    shake.StartSequence(shake.Shake(1.0f, 2.0f));
    // Each check comes before its step, so the first sees the place set by StartSequence itself.
    // The limits are power times strength, 0.5 × 2 = 1 and 0.25 × 2 = 0.5, measured from zero and
    // not from the resting place, whose x of 2 would fail.
    for (int frame = 0; frame < 9; ++frame) {
        const engine::Vec3 p = object.transform().localPosition();
        EXPECT_LE(std::abs(p.x), 1.0f);
        EXPECT_LE(std::abs(p.y), 0.5f);
        EXPECT_EQ(p.z, -10.0f);
        world.Step();
    }
    // Twelve steps in all make 1.2 s, past the end of the 1 s shake.
    world.Step(3);
    EXPECT_EQ(object.transform().localPosition(), engine::Vec3(2, 3, -10));
}

// Where the camera is when a frame is drawn: after every other LateUpdate of its object.
class DrawnAt : public engine::Component {
public:
    std::vector<engine::Vec3> places;
    void LateUpdate() override { places.push_back(transform().localPosition()); }
};

// With reduced motion every frame of the shake is drawn from where the camera rests, while the camera
// itself shakes exactly as it does without (the same places, the same random numbers drawn), so what
// reads it, and whatever is drawn from the random source after it, is the same play.
TEST(CameraShake, ReducedMotionDrawsFromTheRestAndShakesTheSameUnderneath) {
    // Both arrays are indexed by the setting: 0 is the full shake, 1 is reduced motion.
    std::vector<engine::Vec3> shaken[2];
    float nextDraw[2] = {0.0f, 0.0f};
    for (const int reduced : {0, 1}) {
        SCOPED_TRACE(reduced ? "reduced" : "full");
        World world;
        world.SetDeltaTime(0.1f);
        world.prefs().SetInt(game::ComfortSettings::kReduceMotionKey, reduced);
        GameObject& object = world.CreateObject("camera");
        object.transform().SetLocalPosition({2, 3, -10});
        auto& shake = object.AddComponent<game::CameraShake>();
        shake.shakePowerX = 0.5f;
        shake.shakePowerY = 0.25f;
        shake.StartSequence(shake.Shake(1.0f, 2.0f));
        // Added after the shake, so that its LateUpdate sees what the shake's has left.
        auto& drawn = object.AddComponent<DrawnAt>();
        for (int frame = 0; frame < 12; ++frame) {
            world.Step();
            // Read after the step, when the camera is at its shaken place again even with reduced
            // motion.
            shaken[reduced].push_back(object.transform().localPosition());
        }
        EXPECT_EQ(object.transform().localPosition(), engine::Vec3(2, 3, -10));
        const auto atRest = [](const engine::Vec3& p) { return p == engine::Vec3(2, 3, -10); };
        // all_of is true for an empty list, so the number of frames is checked first.
        ASSERT_EQ(drawn.places.size(), 12u);
        if (reduced) {
            EXPECT_TRUE(std::all_of(drawn.places.begin(), drawn.places.end(), atRest));
        } else {
            EXPECT_FALSE(std::all_of(drawn.places.begin(), drawn.places.end(), atRest));
        }
        // One more draw after the shake; equal values in both runs show that the shake left the
        // random source in the same state.
        nextDraw[reduced] = engine::Random::Range(0.0f, 1.0f);
    }
    EXPECT_EQ(shaken[0], shaken[1]);
    // Two runs without any movement would also compare equal, so this makes sure there was a shake
    // to compare.
    EXPECT_NE(shaken[0].front(), engine::Vec3(2, 3, -10)) << "the camera shook";
    EXPECT_EQ(nextDraw[0], nextDraw[1]);
}
