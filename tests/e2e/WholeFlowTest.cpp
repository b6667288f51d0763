#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "game/enemies/Boss.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScorePopup.h"
#include "storage/AESHelper.h"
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
