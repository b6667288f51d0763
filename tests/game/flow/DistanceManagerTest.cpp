/*
 * Runs the shipped game scene frame by frame and checks how the remaining distance is counted
 * down, shown and turned into a loss. Each test first calls Load with its own frame time, then
 * works on the DistanceManager found there, so a start value set before the first step is the one
 * the count begins from. Results are read from the manager's public fields and from the world's
 * log.
 */
#include "engine/core/Culture.h"
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::DistanceManager;

namespace {

class Distance : public ::testing::Test {
protected:
    void Load(float dt) {
        world.SetDeltaTime(dt);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        manager = engine::FindObjectOfType<DistanceManager>();
        ASSERT_NE(manager, nullptr);
    }
    World world;
    DistanceManager* manager = nullptr;
};

}  // namespace

TEST_F(Distance, AStepPastZeroShowsZeroAndLosesInThatFrame) {
    Load(0.5f);
    // Set between the load and the first frame: one step of 0.5 s gives 0.3 - 0.5 = -0.2. The
    // field keeps the overshoot, while the text and the slider stop at zero.
    manager->startingDistance = 0.3f;
    world.Step(1);
    EXPECT_NEAR(manager->currentDistance, -0.2f, 1e-6f);
    EXPECT_EQ(manager->distanceText->text, "0 m");
    EXPECT_EQ(manager->distanceSlider->value(), 0.0f);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "プレイヤーの負けです！"), 1);
    // The stored flag, read back, says what it is.
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[DistanceManager] gameClear = False"), 1) << world.LogText();
    for (const auto& line : world.logs()) EXPECT_NE(line.text, "False") << "no bare value line";
    // Five more frames change nothing: the count stops with the loss, which is announced once.
    world.Step(5);
    EXPECT_NEAR(manager->currentDistance, -0.2f, 1e-6f);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "プレイヤーの負けです！"), 1);
}

TEST_F(Distance, DamageTimeDrainsByTheDifficultyFallSpeed) {
    Load(0.125f);
    game::AESHelper::SetEncryptedInt("difficultyNum", 1);  // Normal: fallSpeed 2
    world.Step(49);                                        // the play is on
    float before = manager->currentDistance;
    ASSERT_TRUE(manager->damageController->TakeDamage());
    world.Step(4);  // half a second of the 1 s damage time: two metres per second
    EXPECT_NEAR(before - manager->currentDistance, 1.0f, 1e-4f);
    // Twelve frames after the hit make 1.5 s, past the damage time.
    world.Step(8);
    ASSERT_FALSE(manager->damageController->IsDamageTime());
    before = manager->currentDistance;
    world.Step(8);  // back to one metre per second
    EXPECT_NEAR(before - manager->currentDistance, 1.0f, 1e-4f);
    EXPECT_EQ(manager->distanceText->text, engine::Culture::FormatFixed(manager->currentDistance, 0) + " m");
}

TEST_F(Distance, ThresholdsSwitchObjectsOnAndAWinFreezesTheCount) {
    Load(0.125f);
    GameObject& early = world.CreateObject("early");
    GameObject& late = world.CreateObject("late");
    early.SetActive(false);
    late.SetActive(false);
    manager->thresholdObjects = {{150.0f, &early}, {99.0f, &late}, {50.0f, nullptr}};
    world.Step(1);
    EXPECT_TRUE(early.activeSelf());  // above the start: on in the first counting frame
    EXPECT_FALSE(late.activeSelf());
    // Nine frames in all: 100 - 9 * 0.125 = 98.875, just under the 99 m threshold.
    world.Step(8);  // 98.875 m
    EXPECT_TRUE(late.activeSelf());

    manager->isTimeCount = false;
    const float frozen = manager->currentDistance;
    // 125 s, longer than 98.875 m would last at one metre per second.
    world.Step(1000);
    EXPECT_EQ(manager->currentDistance, frozen);
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "プレイヤーの負けです！"));
}
