#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::GameController;
using game::GameState;

namespace {

// Runs the boss entrance on itself, as the succession object does.
class EntranceRunner : public engine::Component {
public:
    void Run() { StartSequence(GameController::Instance()->BossAppearing()); }
};

// The shipped game scene at a frame time that sums exactly in binary (0.125 s).
class PlaySpine : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    }
    GameController& controller() { return *GameController::Instance(); }
    game::DistanceManager& distance() { return *engine::FindObjectOfType<game::DistanceManager>(); }
    float CameraY() { return GameObject::Find("CameraRig")->transform().localPosition().y; }
    World world;
};

}  // namespace

TEST_F(PlaySpine, OpeningTurnsToMainAfterSixSeconds) {
    // The controller starts in the first frame; 6 s later (48 frames) the play is on.
    world.Step(1);
    EXPECT_EQ(controller().gameState(), GameState::Opening);
    world.Step(8 * 2);  // t = 2: the camera has risen and the speech line shows
    EXPECT_NEAR(CameraY(), 1.8f, 1e-4f);
    EXPECT_TRUE(controller()._serifOpening->enabled());
    world.Step(8 * 3);  // t = 5: the line goes, the camera sinks back
    EXPECT_FALSE(controller()._serifOpening->enabled());
    world.Step(7);
    EXPECT_EQ(controller().gameState(), GameState::Opening);
    world.Step(1);
    EXPECT_EQ(controller().gameState(), GameState::Main);
    EXPECT_NEAR(CameraY(), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(controller().GameStateTimeElapsed(), 0.0f);
    world.Step(4);
    EXPECT_FLOAT_EQ(controller().GameStateTimeElapsed(), 0.5f);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST_F(PlaySpine, BossEntranceHoldsFiveSecondsAndStopsWithItsRunner) {
    world.Step(49);
    ASSERT_EQ(controller().gameState(), GameState::Main);
    auto& runner = world.CreateObject("succession").AddComponent<EntranceRunner>();
    runner.Run();
    EXPECT_EQ(controller().gameState(), GameState::BossAppear);
    world.Step(39);
    EXPECT_EQ(controller().gameState(), GameState::BossAppear);
    world.Step(1);
    EXPECT_EQ(controller().gameState(), GameState::Main);

    // A runner deactivated mid-entrance leaves the state in BossAppear.
    runner.Run();
    world.Step(8);
    runner.gameObject().SetActive(false);
    world.Step(80);
    EXPECT_EQ(controller().gameState(), GameState::BossAppear);
}

TEST_F(PlaySpine, LossComesAtZeroDistanceThenTheGameOverScreen) {
    // 100 m at one metre per second from the very first frame: frame 800 reaches exactly 0.
    world.Step(799);
    EXPECT_FLOAT_EQ(distance().currentDistance, 0.125f);
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "プレイヤーの負けです！"));
    world.Step(1);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "プレイヤーの負けです！"));
    EXPECT_FALSE(game::AESHelper::GetEncryptedBool("gameClear", true));
    EXPECT_EQ(controller()._uiCanvas->alpha(), 0.0f);
    // Still Main for the first 2 s of the presentation.
    world.Step(15);
    EXPECT_EQ(controller().gameState(), GameState::Main);
    world.Step(1);
    EXPECT_EQ(controller().gameState(), GameState::GameOver);
    world.Step(39);  // t = 6.875 after the loss
    EXPECT_EQ(controller()._gameOverCanvas->alpha(), 0.0f);
    world.Step(1);  // t = 7: the game-over screen
    EXPECT_EQ(controller()._gameOverCanvas->alpha(), 1.0f);
    EXPECT_FALSE(controller()._gameOverButtonImage->enabled());
    EXPECT_FALSE(controller()._gameOverCanvas->blocksRaycasts);
    world.Step(8);  // t = 8: the button slides up from -770 in 0.1 s, less than this frame
    EXPECT_TRUE(controller()._gameOverButtonImage->enabled());
    EXPECT_TRUE(controller()._gameOverCanvas->blocksRaycasts);
    EXPECT_NEAR(controller()._gameOverButtonTransform->localPosition().y, -670.0f, 1e-3f);
    // The rabbit spins a full turn clockwise per second and never comes back upright.
    EXPECT_LT(controller().rotatePlayer->rotationZ(), -360.0f * 6.0f);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST_F(PlaySpine, EndingRunsOnceEvenWhenStartedTwice) {
    world.Step(49);
    auto& runner = world.CreateObject("boss").AddComponent<EntranceRunner>();
    runner.StartSequence(controller().EndingAnimation());
    EXPECT_EQ(controller().gameState(), GameState::Ending);
    world.Step(8);
    const float elapsed = controller().GameStateTimeElapsed();
    runner.StartSequence(controller().EndingAnimation());
    EXPECT_EQ(controller().GameStateTimeElapsed(), elapsed);  // no new state change
    world.Step(32);                                           // t = 5: banner shown, flash done
    EXPECT_NEAR(controller()._successTransform->localScale().x, 0.4f, 1e-4f);
    EXPECT_NEAR(controller()._successImage->color().a, 1.0f, 1e-4f);
    EXPECT_NEAR(controller()._successFlash->color().a, 0.0f, 1e-4f);
    EXPECT_NEAR(controller()._BGM1->volume(), 0.0f, 1e-4f);
    EXPECT_EQ(controller().gameState(), GameState::Ending);
}

TEST(GameControllerRegistration, ALaterDuplicateRemovesItsOwnObject) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "GameController"}]},
        {"name": "Second", "components": [{"type": "GameController"}]}
    ]})"))
        << world.LogText();
    EXPECT_EQ(&GameController::Instance()->gameObject(), GameObject::Find("First"));
    world.Step();
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
}

// A play lost during a boss's entrance stays lost: the entrance stops with its line hidden, the loss
// reaches GameOver, and neither a later entrance nor the win presentation leaves it (one line says so).
TEST_F(PlaySpine, ALossDuringAnEntranceCutsItShortAndNothingLeavesTheEndedPlay) {
    world.Step(49);
    ASSERT_EQ(controller().gameState(), GameState::Main);
    auto& runner = world.CreateObject("succession").AddComponent<EntranceRunner>();
    runner.Run();
    world.Step(8 * 3 + 4);  // t = 3.5: the entrance's line shows
    ASSERT_TRUE(controller()._serifBossAppear->enabled());
    controller().GameOverAnimation();
    EXPECT_TRUE(controller().PlayHasEnded());
    world.Step(8 * 3);
    EXPECT_FALSE(controller()._serifBossAppear->enabled());
    EXPECT_EQ(controller().gameState(), GameState::GameOver);
    world.Step(8 * 4);
    EXPECT_EQ(controller().gameState(), GameState::GameOver) << "the entrance's end came and went";

    runner.Run();
    runner.StartSequence(controller().EndingAnimation());
    runner.Run();
    world.Step(8 * 6);
    EXPECT_EQ(controller().gameState(), GameState::GameOver);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[GameController] the play has ended (GameOver, lost): the change to"), 1)
        << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}
