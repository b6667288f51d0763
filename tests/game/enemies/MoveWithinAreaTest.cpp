#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::Vec3;
using engine::testing::World;
using game::Boss;
using game::MoveWithinArea;

namespace {

// Frames of a sixteenth of a second: every time below is a whole number of them, summed exactly.
constexpr float kDt = 0.0625f;

/// Markers at x = -3 and 3 (y = 4), a boss at `bossAt` with a mover and a last-boss `Boss` of 100
/// health, a rabbit at `rabbitAt` and a sound source for the cry. `moverSettings` goes into the mover.
/// The tremble time comes from a one-row table with `tremble` seconds.
class Arena {
public:
    Arena(const std::string& moverSettings, Vec3 bossAt, Vec3 rabbitAt, float tremble = 0.0f) {
        world.SetDeltaTime(kDt);
        ok = world.LoadSceneText(R"({"gravity": [0, 0], "objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "left", "name": "Left", "transform": {"position": [-3, 4, 0]}},
          {"id": "right", "name": "Right", "transform": {"position": [3, 4, 0]}},
          {"id": "rabbit", "name": "Rabbit", "transform": {"position": )" +
                                 Text(rabbitAt) + R"(}},
          {"id": "voice", "name": "Voice", "components": [{"type": "AudioSource"}]},
          {"id": "group", "name": "BossGroup", "children": [
            {"id": "boss", "name": "Boss", "transform": {"position": )" +
                                 Text(bossAt) + R"(}, "components": [
              {"type": "Boss", "maxHealth": 100, "moveWithinArea": {"ref": "boss", "component": "MoveWithinArea"}},
              {"type": "MoveWithinArea", "leftBound": {"ref": "left"}, "rightBound": {"ref": "right"},
               "player": {"ref": "rabbit"}, "boss": {"ref": "boss", "component": "Boss"},
               "audioSource": {"ref": "voice", "component": "AudioSource"}, "voiceSound": {"clip": "audio/button"})" +
                                 moverSettings + R"(}]}]}]})");
        if (!ok) return;
        GameObject* object = GameObject::Find("Boss");
        mover = object->GetComponent<MoveWithinArea>();
        boss = object->GetComponent<Boss>();
        voice = GameObject::Find("Voice")->GetComponent<engine::AudioSource>();
        auto table = std::make_shared<game::DifficulityParamDataCenter>();
        table->difficulity.resize(1);
        table->difficulity[0].bossShakeTimeBeforeAttack = tremble;
        mover->difficulityParam = table;
        game::AESHelper::SetEncryptedInt("difficultyNum", 0);
    }

    static std::string Text(Vec3 v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    }
    Vec3 At() const { return mover->transform().position(); }
    /// Steps to the end of frame `frame` (counted from the first frame of the scene).
    void StepTo(int frame) {
        world.Step(frame - frames_);
        frames_ = frame;
    }

    World world;
    bool ok = false;
    MoveWithinArea* mover = nullptr;
    Boss* boss = nullptr;
    engine::AudioSource* voice = nullptr;

private:
    int frames_ = 0;
};

void ExpectAt(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1.0e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1.0e-5f);
}

}  // namespace

// 2 units a second between markers 6 apart: a crossing takes 3 s (48 frames). The boss turns in the
// frame it reaches a marker, and in the frame it passes one (it is not held back to the marker).
TEST(MoveWithinArea, PatrolTurnsInTheFrameItReachesOrPassesAMarker) {
    struct Case {
        float startX;
        int framesToTurn;  // the frame whose step reaches or passes the right marker
        float turnX;
    };
    for (const Case& c : {Case{-3.0f, 48, 3.0f}, Case{-3.05f, 49, 3.075f}}) {
        SCOPED_TRACE(c.startX);
        Arena arena("", {c.startX, 4.0f, 0.0f}, {0.0f, -2.0f, 0.0f});
        ASSERT_TRUE(arena.ok) << arena.world.LogText();
        arena.StepTo(c.framesToTurn - 1);
        EXPECT_EQ(arena.mover->direction, 1.0f);
        EXPECT_LT(arena.At().x, 3.0f);
        arena.StepTo(c.framesToTurn);
        EXPECT_EQ(arena.mover->direction, -1.0f);
        ExpectAt(arena.At(), {c.turnX, 4.0f, 0.0f});
        arena.StepTo(c.framesToTurn + 1);
        ExpectAt(arena.At(), {c.turnX - 0.125f, 4.0f, 0.0f});
    }
}

// The boss keeps the height it had above the markers' middle; with sway it bobs around it on
// 0.5 sin(2 t); after SwitchImage it keeps the height it has then.
TEST(MoveWithinArea, PatrolHeightSwayAndSwitchImage) {
    Arena arena(R"(, "enableVerticalSway": true)", {0.0f, 5.0f, 0.0f}, {0.0f, -2.0f, 0.0f});
    ASSERT_TRUE(arena.ok) << arena.world.LogText();
    arena.StepTo(1);
    EXPECT_FLOAT_EQ(arena.mover->swayCenterY, 4.0f);
    EXPECT_FLOAT_EQ(arena.mover->lastSwayOffsetY, 1.0f);
    for (int frame : {1, 5, 13}) {
        arena.StepTo(frame);
        EXPECT_NEAR(arena.At().y, 5.0f + 0.5f * std::sin(engine::Time::time() * 2.0f), 1.0e-5f) << frame;
    }

    arena.mover->enableVerticalSway = false;
    arena.mover->transform().SetPosition({arena.At().x, 6.5f, 0.0f});
    arena.mover->SwitchImage();
    EXPECT_FLOAT_EQ(arena.mover->lastSwayOffsetY, 2.5f);
    arena.StepTo(14);
    EXPECT_FLOAT_EQ(arena.At().y, 6.5f);
}

// No tremble: the back-off starts in the first frame, one unit (a tenth of dashSpeed 10) away from the
// rabbit in 0.1 s along out-quad; the ram from (0, 5) to one unit below the rabbit takes distance / 10
// seconds (n frames), the rest and the linear return as long; isAttack covers ram, rest and return.
TEST(MoveWithinArea, DashTimelineFollowsTheRabbitsDistance) {
    struct Case {
        float rabbitY;
        int n;  // frames of the ram, of the rest and of the return
    };
    for (const Case& c : {Case{-4.0f, 16}, Case{1.0f, 8}}) {
        SCOPED_TRACE(c.rabbitY);
        Arena arena(R"(, "isFinalForm": true)", {0.0f, 4.0f, 0.0f}, {0.0f, c.rabbitY, 0.0f});
        ASSERT_TRUE(arena.ok) << arena.world.LogText();
        const float ramY = c.rabbitY - 1.0f;

        arena.StepTo(1);  // the cry and the back-off's first placement, at its start
        EXPECT_TRUE(arena.mover->isDashMovement);
        EXPECT_TRUE(arena.voice->isPlaying());
        ExpectAt(arena.At(), {0.0f, 4.0f, 0.0f});
        arena.StepTo(2);  // 1 - (1 - 0.625)^2 of the way
        ExpectAt(arena.At(), {0.0f, 4.859375f, 0.0f});
        EXPECT_FALSE(arena.mover->isAttack);
        arena.StepTo(3);  // backed off; the ram starts
        ExpectAt(arena.At(), {0.0f, 5.0f, 0.0f});
        EXPECT_TRUE(arena.mover->isAttack);
        arena.StepTo(4);  // 1 - (1 - 1/n)^2 of the ram
        const float first = 1.0f - (1.0f - 1.0f / static_cast<float>(c.n)) * (1.0f - 1.0f / static_cast<float>(c.n));
        ExpectAt(arena.At(), {0.0f, 5.0f + (ramY - 5.0f) * first, 0.0f});

        arena.StepTo(2 + c.n);
        EXPECT_GT(arena.At().y, ramY);
        arena.StepTo(3 + c.n);  // arrived; the rest begins
        ExpectAt(arena.At(), {0.0f, ramY, 0.0f});
        arena.StepTo(3 + 2 * c.n);  // the rest is over; the return's first placement is its start
        ExpectAt(arena.At(), {0.0f, ramY, 0.0f});
        arena.StepTo(4 + 2 * c.n);  // linear: 1/n of the way back to (0, 4)
        ExpectAt(arena.At(), {0.0f, ramY + (4.0f - ramY) / static_cast<float>(c.n), 0.0f});
        arena.StepTo(2 + 3 * c.n);
        EXPECT_TRUE(arena.mover->isAttack);
        EXPECT_TRUE(arena.mover->isDashMovement);
        arena.StepTo(3 + 3 * c.n);  // home: the attack is over and the patrol resumes next frame
        ExpectAt(arena.At(), {0.0f, 4.0f, 0.0f});
        EXPECT_FALSE(arena.mover->isAttack);
        EXPECT_FALSE(arena.mover->isDashMovement);
        arena.StepTo(4 + 3 * c.n);
        ExpectAt(arena.At(), {0.125f, 4.0f, 0.0f});
    }
}

// A tremble of 0.5 s (8 frames) around where the boss stood, then the back-off in the 9th frame.
TEST(MoveWithinArea, TheTrembleLastsTheDifficultysTime) {
    Arena arena(R"(, "isFinalForm": true)", {0.0f, 4.0f, 0.0f}, {0.0f, -4.0f, 0.0f}, 0.5f);
    ASSERT_TRUE(arena.ok) << arena.world.LogText();
    arena.StepTo(1);
    EXPECT_TRUE(arena.voice->isPlaying());
    bool moved = false;
    for (int frame = 1; frame <= 9; ++frame) {
        arena.StepTo(frame);
        const Vec3 at = arena.At();
        EXPECT_LE(std::fabs(at.x), 0.1f) << frame;
        EXPECT_LE(std::fabs(at.y - 4.0f), 0.1f) << frame;
        moved = moved || at.x != 0.0f || at.y != 4.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(arena.mover->isAttack);
    arena.StepTo(10);  // 86 % of the back-off
    EXPECT_GT(arena.At().y, 4.7f);
}

// The rabbit stands where the boss is: no direction, so no back-off, and the ram goes one unit down
// (0.1 s: two frames).
TEST(MoveWithinArea, ARabbitAtTheBossItselfIsRammedStraightDown) {
    Arena arena(R"(, "isFinalForm": true)", {0.0f, 4.0f, 0.0f}, {0.0f, 4.0f, 0.0f});
    ASSERT_TRUE(arena.ok) << arena.world.LogText();
    arena.StepTo(3);
    ExpectAt(arena.At(), {0.0f, 4.0f, 0.0f});
    EXPECT_TRUE(arena.mover->isAttack);
    arena.StepTo(5);
    ExpectAt(arena.At(), {0.0f, 3.0f, 0.0f});
}

// Ram 16 frames from frame 3, rest and return 16 each: hits are lost from frame 3 to 50, even a killing
// one; they count while backing off and in the frame after the return.
TEST(MoveWithinArea, TheBossIgnoresHitsWhileItAttacks) {
    Arena arena(R"(, "isFinalForm": true, "minDashInterval": 1, "maxDashInterval": 1)", {0.0f, 4.0f, 0.0f},
                {0.0f, -4.0f, 0.0f});
    ASSERT_TRUE(arena.ok) << arena.world.LogText();
    arena.StepTo(2);
    arena.boss->TakeDamage(10);
    EXPECT_EQ(arena.boss->CurrentHealth(), 90);
    for (int frame : {3, 20, 50}) {
        arena.StepTo(frame);
        arena.boss->TakeDamage(100);
        EXPECT_EQ(arena.boss->CurrentHealth(), 90) << frame;
    }
    arena.StepTo(51);
    EXPECT_FALSE(arena.mover->isAttack);
    arena.boss->TakeDamage(10);
    EXPECT_EQ(arena.boss->CurrentHealth(), 80);

    // The pause is 1 s: the next attack, with its cry, begins 16 frames after the return ended.
    arena.StepTo(66);
    EXPECT_FALSE(arena.voice->isPlaying());
    EXPECT_FALSE(arena.mover->isDashMovement);
    arena.StepTo(67);
    EXPECT_TRUE(arena.mover->isDashMovement);
    EXPECT_TRUE(arena.voice->isPlaying());
}

// EnterFinalForm starts an attack at once; ExitFinalForm lets the one under way finish and then no other
// follows. A boss at 0 health stops patrolling at once.
TEST(MoveWithinArea, FinalFormOnAndOffAndADeadBossStands) {
    Arena arena(R"(, "minDashInterval": 0.5, "maxDashInterval": 0.5)", {0.0f, 4.0f, 0.0f}, {0.0f, -4.0f, 0.0f});
    ASSERT_TRUE(arena.ok) << arena.world.LogText();
    arena.StepTo(2);
    EXPECT_FALSE(arena.mover->isDashMovement);
    ExpectAt(arena.At(), {0.25f, 4.0f, 0.0f});
    arena.mover->EnterFinalForm();
    EXPECT_TRUE(arena.mover->isFinalForm);
    EXPECT_TRUE(arena.mover->isDashMovement);
    arena.StepTo(10);
    EXPECT_TRUE(arena.mover->isAttack);

    arena.mover->ExitFinalForm();
    EXPECT_FALSE(arena.mover->isAttack);
    EXPECT_FALSE(arena.mover->isDashMovement);
    arena.StepTo(120);
    EXPECT_FALSE(arena.mover->isDashMovement);
    EXPECT_FALSE(arena.mover->isAttack);

    arena.boss->currentHealth = 0;
    const Vec3 standing = arena.At();
    arena.StepTo(130);
    ExpectAt(arena.At(), standing);
}
