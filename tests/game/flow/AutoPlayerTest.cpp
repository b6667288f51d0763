#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/AutoPlayer.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::testing::World;

namespace {

/// Turns the built-in player on for one test.
struct AutoplayOn {
    AutoplayOn() { engine::Application::SetAutoplay(true); }
    ~AutoplayOn() { engine::Application::SetAutoplay(false); }
};

std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

// Steps until the title is the active scene; false after 60 frames.
bool ReachTheTitle(World& world) {
    for (int frame = 0; frame < 60 && Scene() != "Title"; ++frame) world.Step();
    return Scene() == "Title";
}

}  // namespace

// Without --autoplay the player that the start-up scene carries does nothing: the title waits. With it,
// the title's Easy button is pressed once the reaction time (0.3 s to 0.8 s) has passed, not before.
TEST(AutoPlayer, PressesTheTitlesEasyButtonAfterAReactionOnlyWhenAutoplayIsOn) {
    engine::testing::ScreenSizeScope screen{540, 960};
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        engine::Application::SetAutoplay(on);
        World world;
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Boot")) << world.LogText();
        ASSERT_TRUE(ReachTheTitle(world));
        ASSERT_TRUE(game::AutoPlayer::Instance()) << "carried over from the start-up scene";
        world.Advance(0.25f);
        EXPECT_FALSE(world.HasLog(engine::LogLevel::Info, "難易度を保存しました")) << "too soon to react";
        world.Advance(0.65f);  // 0.9 s on the title: past the slowest reaction, the press and the release
        EXPECT_EQ(world.HasLog(engine::LogLevel::Info, "難易度を保存しました：0"), on) << world.LogText();
        EXPECT_FALSE(world.HasLog(engine::LogLevel::Info, "難易度を保存しました：1"));
        if (on) {
            EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), 0) << "Easy";
        }
        world.Advance(1.0f);
        EXPECT_EQ(Scene() == "Title", !on) << "the opening (or, skipped, the play) follows";
        engine::Application::SetAutoplay(false);
    }
}

// Started straight into a stage (the start-up scene wakes, then the stage replaces all of it but what it
// carries over, as a `--scene` start does), the player stores the difficulty it plays before the stage's
// parts start and read it: the first boss takes its health from that row. Without --autoplay nothing is
// stored and the stage reads its default row.
TEST(AutoPlayer, StartedStraightIntoAStageStoresItsDifficultyBeforeTheStageReadsIt) {
    using Difficulty = engine::Application::AutoplayDifficulty;
    engine::testing::ScreenSizeScope screen{540, 960};
    const struct {
        bool on;
        Difficulty named;
        int stored;
        const char* line;
    } cases[] = {{true, Difficulty::Alternate, 0, "[AutoPlayer] started in a stage without the title: playing Easy"},
                 {true, Difficulty::Easy, 0, "[AutoPlayer] started in a stage without the title: playing Easy"},
                 {true, Difficulty::Normal, 1, "[AutoPlayer] started in a stage without the title: playing Normal"},
                 {false, Difficulty::Normal, -1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::Application::SetAutoplay(c.on);
        engine::Application::SetAutoplayDifficulty(c.named);
        World world;
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Boot")) << world.LogText();
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        world.Step();
        EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), c.stored);
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "[AutoPlayer] started in a stage"), c.line ? 1 : 0);
        if (c.line) {
            EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, c.line)) << world.LogText();
        }
        const game::Boss* boss = GameObject::Find("Boss1")->GetComponent<game::Boss>();
        const int row = c.stored < 0 ? 0 : c.stored;  // an absent choice reads row 0
        EXPECT_EQ(boss->maxHealth, boss->difficulityParam->difficulity[static_cast<std::size_t>(row)].bossHP);
        engine::Application::SetAutoplay(false);
        engine::Application::SetAutoplayDifficulty(Difficulty::Alternate);
    }
}

// A boss that starts a dash aims one unit below where the rabbit stands: the player drags the rabbit
// two units aside, to the side with more room, and goes back after the eggs once the dash is over.
TEST(AutoPlayer, StepsAwayFromTheRamPointOfADashingBoss) {
    engine::testing::ScreenSizeScope screen{540, 960};
    AutoplayOn autoplay;
    World world;
    world.SetDeltaTime(1.0f / 60.0f);
    // The player as the start-up scene carries it into the play.
    ASSERT_TRUE(
        world.LoadSceneText(R"({"objects": [{"name": "AutoPlayer", "components": [{"type": "AutoPlayer"}]}]})"));
    world.Step();
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    ASSERT_TRUE(game::AutoPlayer::Instance());
    world.Advance(6.2f);
    ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::Main);
    GameObject* rabbit = GameObject::Find("Rabbit");
    auto* boss = GameObject::Find("Boss1")->GetComponent<game::MoveWithinArea>();

    world.Advance(1.0f);  // the player has gone after the first eggs by now
    const float ram = rabbit->transform().position().x;
    ASSERT_GT(std::fabs(ram), 0.3f) << "off the middle, so one side has more room";
    const float side = ram > 0.0f ? -1.0f : 1.0f;
    boss->isDashMovement = true;
    world.Advance(0.6f);
    const float dodged = rabbit->transform().position().x;
    EXPECT_NEAR(dodged, ram + side * 2.0f, 0.15f) << "stepped two units to the roomier side";
    boss->isDashMovement = false;
    world.Advance(1.5f);
    EXPECT_GT(std::fabs(rabbit->transform().position().x - dodged), 0.5f) << "back after the eggs";
}
