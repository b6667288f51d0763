#include "engine/ads/AdService.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/Sprite.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/enemies/Boss.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScorePopup.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"
#include "ui/PauseMenu.h"
#include "ui/RecordsPanel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::Keepbox;
using engine::LogLevel;
using engine::testing::World;
using testsupport::ClickButton;

namespace {

/// The game as it starts, with the simulated ads (which close themselves).
class WholeFlow : public testsupport::StartUpFixture {
protected:
    WholeFlow() : StartUpFixture("whole-flow") {}

    void Click(const char* name) {
        world.Step();  // a scene loaded at the end of the last frame has not been laid out yet
        GameObject* button = GameObject::Find(name);
        ASSERT_TRUE(button) << name << " is not shown in " << Scene();
        ClickButton(world, *button);
    }
    /// Steps until `done` holds, for at most `seconds` of play; true when it held.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
    static game::GameState State() {
        engine::Ref<game::GameController> controller = game::GameController::Instance();
        return controller ? controller->gameState() : game::GameState::Opening;
    }
    static std::string TextOf(const char* name) {
        const GameObject* object = GameObject::Find(name);
        return object ? object->GetComponent<engine::Text>()->text : "(" + std::string(name) + " not shown)";
    }
    /// Whether `name` is on screen: active, and drawn when it is a picture (a button may stand hidden, its
    /// picture off, until its screen comes up).
    static bool Shown(const char* name) {
        const GameObject* object = GameObject::Find(name);
        const auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return object && object->activeInHierarchy() && (!image || image->enabled());
    }
    static std::string RabbitPicture() {
        const GameObject* rabbit = GameObject::Find("RabbitHead");
        const auto* image = rabbit ? rabbit->GetComponent<engine::Image>() : nullptr;
        return image && image->sprite ? image->sprite->path() : "(no picture)";
    }
    /// What a player sees of a play that has just begun: the whole distance ahead, no score, the play
    /// running (no pause left over) on the difficulty chosen on the title.
    void ExpectAFreshPlay(float wholeDistance) {
        auto* distance = engine::FindObjectOfType<game::DistanceManager>();
        ASSERT_TRUE(distance);
        EXPECT_NEAR(distance->currentDistance, wholeDistance, 1.0f / 60.0f) << "a fresh distance";
        EXPECT_EQ(game::ScoreManager::Instance()->GetCurrentScore(), 0) << "a fresh score";
        EXPECT_EQ(TextOf("ScoreText").find_first_not_of(" 0,"), std::string::npos)
            << "the score shown is nought: " << TextOf("ScoreText");
        EXPECT_FALSE(world.runtime().held()) << "nothing of the pause is left over";
        EXPECT_FALSE(engine::Mixer::Current().held());
        EXPECT_FALSE(engine::FindObjectOfType<game::PauseMenu>()->IsOpen());
        EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), 0) << "still Easy";
    }
};

}  // namespace

// First start: the title, the opening (first time), a lost play, the game-over button through the ad
// back to the title; then Easy straight into a play that is won, the results, the ending (first clear)
// and the title again, whose records show that win.
TEST_F(WholeFlow, FromTheStartUpThroughALossAndAWinBackToTheTitle) {
    ASSERT_TRUE(WaitForScene("Title", 1.0f)) << world.LogText();
    Click("NormalButton");
    EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), 1);
    ASSERT_TRUE(WaitForScene("OP", 2.0f)) << "the iris closes first";
    EXPECT_EQ(Keepbox(temp.path()).GetInt("hasSeenOP", 0), 1) << "on disk before the opening plays";
    world.Advance(12.5f);
    EXPECT_EQ(Scene(), "OP") << "three pages of 3.5, 3.5 and 3 s, the last shown twice: 13 s";
    ASSERT_TRUE(WaitForScene("Game", 3.0f)) << "the opening ends by itself";

    // Nobody plays: the distance runs out, and 8 s after the loss the game-over button can be pressed.
    world.Step();
    auto* distance = engine::FindObjectOfType<game::DistanceManager>();
    ASSERT_GT(distance->currentDistance, 0.0f);
    world.Advance(distance->currentDistance + 9.0f);
    ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::GameOver);
    Click("GameOverButton");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[NextScene] Showing interstitial ad before transition"));
    EXPECT_EQ(Scene(), "Game") << "the ad is on screen first";
    ASSERT_TRUE(WaitForScene("Title", 8.0f)) << "the ad closes itself, then the title";
    world.Step();
    EXPECT_EQ(RabbitPicture(), "art/rabbit_portrait") << "a lost play crowns nobody";

    Click("EasyButton");
    ASSERT_TRUE(WaitForScene("Game", 2.0f)) << "the opening is not shown twice";
    world.Advance(6.2f);
    testsupport::ScriptedPlayer player(world);
    player.DragRabbitTo(GameObject::Find("BallSpawnPoint")->transform().position().x);
    engine::Ref<game::Boss> last = testsupport::FindEvenInactive("Boss3")->GetComponent<game::Boss>();
    player.TapUntil([&last] { return last && last->IsGameClear(); }, 100.0f);
    ASSERT_TRUE(last && last->IsGameClear());

    // About 7.5 s after the last boss falls the results show; closing goes through the ad to the ending.
    world.Advance(8.0f);
    GameObject* popup = GameObject::Find("ResultsCanvas");
    ASSERT_TRUE(popup) << "the results are shown";
    EXPECT_EQ(GameObject::Find("Mode")->GetComponent<engine::Text>()->text, "かんたんモード");
    EXPECT_FALSE(GameObject::Find("WatchEDButton")) << "the ending has not been seen yet";
    Click("CloseButton");
    ASSERT_TRUE(WaitForScene("ED", 8.0f));
    EXPECT_EQ(Keepbox(temp.path()).GetInt("hasSeenED", 0), 1);
    ASSERT_TRUE(WaitForScene("Title", 16.0f)) << "the ending ends by itself";
    world.Step();
    EXPECT_EQ(GameObject::Find("LastDistance")->GetComponent<engine::Text>()->text.back(), 'm')
        << "the title shows the last clear's distance";
    EXPECT_EQ(RabbitPicture(), "art/rabbit_portrait_cleared") << "the win crowns the title's rabbit";
    // The records show the win just played, marked, at the top of the Easy table.
    const int won = game::AESHelper::GetEncryptedInt("lastScore", -1);
    Click("RecordsButton");
    const engine::Text& best = *GameObject::Find("EasyScore0")->GetComponent<engine::Text>();
    EXPECT_EQ(best.text, game::HighScorePopup::FormatScoreWithLeadingZeros(won));
    EXPECT_EQ(best.color(),
              testsupport::FindEvenInactive("Records")->GetComponent<game::RecordsPanel>()->highlightColor);
    EXPECT_EQ(GameObject::Find("NormalScore0")->GetComponent<engine::Text>()->text, game::HighScorePopup::EMPTY_ROW);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

// What a new player goes through in the first minutes, through the shipped scenes from the start-up: the
// title, Easy into the opening and a play, a pause that is retried, a play lost by not touching it and
// retried from the game-over screen through the ad, a play that is won, the results and the ending, and
// the title's records with that win marked.
TEST_F(WholeFlow, PausedRetriedLostRetriedAndWonThenTheRecordsShowTheWin) {
    ASSERT_TRUE(WaitForScene("Title", 1.0f)) << world.LogText();
    world.Step();
    for (const char* button : {"NormalButton", "EasyButton", "RecordsButton", "CreditsButton"})
        EXPECT_TRUE(Shown(button)) << button;
    EXPECT_EQ(RabbitPicture(), "art/rabbit_portrait") << "no crown before a win";
    EXPECT_FALSE(Shown("RecordsCard")) << "the records wait for their button";
    Click("EasyButton");
    ASSERT_TRUE(WaitForScene("OP", 2.0f)) << "the first choice leads into the opening";
    ASSERT_TRUE(WaitForScene("Game", 20.0f)) << "the opening ends by itself";

    // A play is under way and has scored when the pause opens; its Retry starts the stage afresh.
    world.Step();
    const float wholeDistance = engine::FindObjectOfType<game::DistanceManager>()->currentDistance;
    ASSERT_GT(wholeDistance, 0.0f);
    ASSERT_TRUE(StepUntil([] { return State() == game::GameState::Main; }, 10.0f));
    EXPECT_TRUE(StepUntil([] { return Shown("PauseButton"); }, 1.0f)) << "the HUD offers the pause";
    testsupport::ScriptedPlayer player(world);
    player.TapUntil([] { return game::ScoreManager::Instance()->GetCurrentScore() > 0; }, 30.0f);
    ASSERT_GT(game::ScoreManager::Instance()->GetCurrentScore(), 0) << "a kick scored";
    engine::Ref<game::DistanceManager> paused = engine::FindObjectOfType<game::DistanceManager>();
    ASSERT_LT(paused->currentDistance, wholeDistance);
    engine::Input::Current().PressKey(engine::KeyCode::Escape);
    world.Step();
    engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
    ASSERT_TRUE(engine::FindObjectOfType<game::PauseMenu>()->IsOpen());
    for (const char* button : {"ResumeButton", "PauseRetryButton", "TitleButton"}) EXPECT_TRUE(Shown(button)) << button;
    EXPECT_FALSE(Shown("PauseButton"));
    EXPECT_TRUE(world.runtime().held());
    Click("PauseRetryButton");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[PauseMenu] retry: Assets/Scenes/Build/Game")) << world.LogText();
    ASSERT_TRUE(StepUntil([&] { return !paused; }, 1.0f)) << "the stage is loaded again";
    world.Step();
    EXPECT_EQ(Scene(), "Game");
    ASSERT_NO_FATAL_FAILURE(ExpectAFreshPlay(wholeDistance));

    // Nobody plays: the distance runs out, the game-over screen offers Retry with the play's summary.
    ASSERT_TRUE(StepUntil([] { return State() == game::GameState::GameOver; }, wholeDistance + 10.0f));
    EXPECT_FALSE(game::AESHelper::GetEncryptedBool("gameClear", true));
    EXPECT_FALSE(Shown("PauseButton")) << "no pause once the play is over";
    ASSERT_TRUE(StepUntil([] { return Shown("RetryButton"); }, 10.0f));
    EXPECT_TRUE(Shown("GameOverButton"));
    EXPECT_EQ(TextOf("ScoreValue"), game::HighScorePopup::FormatScoreWithLeadingZeros(0));
    EXPECT_EQ(TextOf("DistanceValue"), std::to_string(static_cast<int>(wholeDistance + 0.5f)) + " m");
    EXPECT_EQ(TextOf("BestValue"), "----") << "no win yet on Easy";
    engine::Ref<game::DistanceManager> lost = engine::FindObjectOfType<game::DistanceManager>();
    Click("RetryButton");
    EXPECT_TRUE(engine::ads::AdService::Current().IsInterstitialShowing()) << "the ad comes first";
    ASSERT_TRUE(StepUntil([&] { return !lost; }, 10.0f)) << "the ad closes itself, then the stage loads";
    world.Step();
    EXPECT_EQ(Scene(), "Game");
    ASSERT_NO_FATAL_FAILURE(ExpectAFreshPlay(wholeDistance));

    // This time the player stands under the eggs and kicks until the last boss falls.
    ASSERT_TRUE(StepUntil([] { return State() == game::GameState::Main; }, 10.0f));
    player.DragRabbitTo(GameObject::Find("BallSpawnPoint")->transform().position().x);
    engine::Ref<game::Boss> last = testsupport::FindEvenInactive("Boss3")->GetComponent<game::Boss>();
    player.TapUntil([&last] { return last && last->IsGameClear(); }, 100.0f);
    ASSERT_TRUE(last && last->IsGameClear());
    ASSERT_TRUE(StepUntil([] { return Shown("ResultsCanvas") && Shown("CloseButton"); }, 10.0f))
        << "the results follow the win";
    const int won = game::AESHelper::GetEncryptedInt("lastScore", -1);
    ASSERT_GT(won, 0);
    EXPECT_EQ(TextOf("Mode"), "かんたんモード");
    Click("CloseButton");
    ASSERT_TRUE(WaitForScene("ED", 8.0f)) << "the first clear leads through the ad into the ending";
    ASSERT_TRUE(StepUntil([] { return Shown("SkipButton"); }, 2.0f));
    Click("SkipButton");
    ASSERT_TRUE(WaitForScene("Title", 3.0f)) << "skipping the ending leads to the title";

    // The title's rabbit now wears the crown of the win; the records show that win, marked, at the top of
    // the Easy table, and nothing else.
    world.Step();
    EXPECT_EQ(RabbitPicture(), "art/rabbit_portrait_cleared");
    Click("RecordsButton");
    ASSERT_TRUE(Shown("RecordsCard"));
    const auto* panel = testsupport::FindEvenInactive("Records")->GetComponent<game::RecordsPanel>();
    const engine::Text& best = *GameObject::Find("EasyScore0")->GetComponent<engine::Text>();
    EXPECT_EQ(best.text, game::HighScorePopup::FormatScoreWithLeadingZeros(won));
    EXPECT_EQ(best.color(), panel->highlightColor);
    EXPECT_FALSE(TextOf("EasyDate0").empty()) << "the win is dated";
    EXPECT_EQ(TextOf("EasyScore1"), game::HighScorePopup::EMPTY_ROW) << "the loss is not a record";
    EXPECT_EQ(GameObject::Find("EasyScore1")->GetComponent<engine::Text>()->color(), panel->normalColor);
    EXPECT_EQ(TextOf("NormalScore0"), game::HighScorePopup::EMPTY_ROW);
    engine::Input::Current().PressKey(engine::KeyCode::Escape);
    world.Step();
    engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
    world.Step();
    EXPECT_FALSE(Shown("RecordsCard")) << "Escape closes the records";
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}
