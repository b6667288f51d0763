#include "engine/ads/AdService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "ads/MarquoManager.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"
#include "ui/GameOverSummary.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/SceneSearch.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"

using engine::GameObject;
using game::GameState;

namespace {

std::string TextOf(const char* name) {
    GameObject* object = testsupport::FindEvenInactive(name);
    return object ? object->GetComponent<engine::Text>()->text : "<no " + std::string(name) + ">";
}

/// The game from its start-up, with the opening already seen, so a title button goes straight to its stage.
class GameOverScreen : public testsupport::StartUpFixture {
protected:
    GameOverScreen() : StartUpFixture("game-over-screen") {}
    void SetUp() override {
        store.SetInt("hasSeenOP", 1);
        StartUpFixture::SetUp();
    }

    /// Steps until `done` holds, for at most `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            world.Step();
        }
        return done();
    }
    void Click(const char* name) {
        world.Step();
        GameObject* button = GameObject::Find(name);
        ASSERT_TRUE(button) << name << " is not shown in " << Scene();
        testsupport::ClickButton(world, *button);
    }
    /// Runs the play out: the distance is nearly used up, and the game-over screen comes to take input.
    void LoseThePlay() {
        world.Step();  // a stage loaded at the end of the last frame starts its countdown in this one
        auto* distance = engine::FindObjectOfType<game::DistanceManager>();
        ASSERT_TRUE(distance);
        distance->currentDistance = 0.05f;
        ASSERT_TRUE(StepUntil(
            [] {
                GameObject* over = GameObject::Find("GameOverCanvas");
                return over && over->GetComponent<engine::CanvasGroup>()->blocksRaycasts;
            },
            15.0f))
            << "the game-over screen takes input; state "
            << static_cast<int>(game::GameController::Instance()->gameState()) << ", distance "
            << distance->currentDistance;
        world.Step();
    }
};

struct Stage {
    const char* button;
    const char* scene;
    int difficultyNum;
};

constexpr Stage kStages[] = {
    {"NormalButton", "Game", 1},
    {"EasyButton", "Game", 0},
    {"LegsNormalButton", "GameLegs", 1},
    {"LegsEasyButton", "GameLegs", 0},
};

}  // namespace

TEST(GameOverSummaryText, DistanceCoveredStaysWithinTheStageLength) {
    struct Case {
        float remaining;
        const char* shown;
    };
    for (const Case c : {Case{-0.2f, "100 m"}, Case{0.0f, "100 m"}, Case{40.4f, "60 m"}, Case{99.6f, "0 m"},
                         Case{100.0f, "0 m"}, Case{120.0f, "0 m"}}) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(game::GameOverSummary::CoveredText(100.0f, c.remaining), c.shown);
    }
}

// A lost play's screen shows its score, the whole distance covered and the best of its own difficulty's
// table; Retry, through the ad that is due, plays the same stage and difficulty again from the start.
TEST_F(GameOverScreen, ShowsThePlayAndRetryStartsItAfreshThroughTheAd) {
    for (const Stage stage : kStages) {
        for (const bool tableFull : {false, true}) {
            SCOPED_TRACE(std::string(stage.button) + (tableFull ? ", full table" : ", empty table"));
            ASSERT_TRUE(StepUntil([this] { return Scene() == "Title"; }, 20.0f)) << world.LogText();
            auto* tables = game::HighScoreManager::Instance().Get();
            ASSERT_TRUE(tables);
            tables->ClearAllHighScores();
            const game::Difficulty own = game::DifficultyFromStored(stage.difficultyNum);
            const game::Difficulty other =
                own == game::Difficulty::Easy ? game::Difficulty::Normal : game::Difficulty::Easy;
            // The other table's best is higher, so reading the wrong table shows.
            tables->RecordScore(5000000, other);
            if (tableFull) {
                for (int score = 100; score <= 1000; score += 100) tables->RecordScore(score, own);
                ASSERT_EQ(tables->GetHighScores(own).size(), 10u);
            }

            Click(stage.button);
            ASSERT_TRUE(StepUntil([&] { return Scene() == stage.scene; }, 3.0f));
            world.Step();
            auto* scores = game::ScoreManager::Instance().Get();
            ASSERT_TRUE(scores);
            for (int hit = 0; hit < 3; ++hit) scores->AddFlipperHitScore();
            ASSERT_GT(scores->GetCurrentScore(), 0);
            LoseThePlay();
            ASSERT_EQ(game::GameController::Instance()->gameState(), GameState::GameOver);

            EXPECT_EQ(TextOf("ScoreValue"),
                      game::HighScorePopup::FormatScoreWithLeadingZeros(scores->GetCurrentScore()));
            EXPECT_EQ(TextOf("DistanceValue"), "100 m");
            EXPECT_EQ(TextOf("BestValue"), tableFull ? "0,001,000" : "----");
            GameObject* retry = GameObject::Find("RetryButton");
            ASSERT_TRUE(retry);
            EXPECT_TRUE(retry->GetComponent<engine::Image>()->enabled()) << "shown with the title button";

            // The ad is due on every request in the shipped scenes, and loaded by now.
            engine::Ref<game::DistanceManager> lost = engine::FindObjectOfType<game::DistanceManager>();
            Click("RetryButton");
            EXPECT_TRUE(engine::ads::AdService::Current().IsInterstitialShowing()) << "the ad comes first";
            EXPECT_TRUE(lost) << "the play stays behind the ad";
            ASSERT_TRUE(StepUntil([&] { return !lost; }, 10.0f)) << "the ad closes itself, then the stage loads";
            world.Step();
            EXPECT_EQ(Scene(), stage.scene);
            EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), stage.difficultyNum);
            auto* fresh = engine::FindObjectOfType<game::DistanceManager>();
            ASSERT_TRUE(fresh);
            EXPECT_GT(fresh->currentDistance, 99.0f) << "a fresh distance";
            EXPECT_EQ(game::ScoreManager::Instance()->GetCurrentScore(), 0) << "a fresh score";
            EXPECT_EQ(game::GameController::Instance()->gameState(), GameState::Opening);

            // Without an ad due, Retry loads the stage at once; the title button still leads home.
            game::MarquoManager::Instance()->adDisplayFrequency = 0;
            LoseThePlay();
            engine::Ref<game::DistanceManager> second = engine::FindObjectOfType<game::DistanceManager>();
            Click("RetryButton");
            EXPECT_FALSE(engine::ads::AdService::Current().IsInterstitialShowing());
            EXPECT_FALSE(second) << "the stage was loaded again at the end of the click";
            EXPECT_EQ(Scene(), stage.scene);
            LoseThePlay();
            Click("GameOverButton");
        }
    }
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

// On both stages the summary's card is beyond the right edge in the very frame the game-over screen
// comes into view (never seen in its place first), slides in once, and stays in its place after.
TEST_F(GameOverScreen, TheSummarySlidesInOnceAsTheScreenComesIntoView) {
    for (const char* button : {"EasyButton", "LegsEasyButton"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(StepUntil([this] { return Scene() == "Title"; }, 20.0f)) << world.LogText();
        Click(button);
        ASSERT_TRUE(StepUntil([this] { return Scene().starts_with("Game"); }, 3.0f));
        world.Step();
        auto* distance = engine::FindObjectOfType<game::DistanceManager>();
        ASSERT_TRUE(distance);
        distance->currentDistance = 0.05f;
        const auto* shown = GameObject::Find("GameOverCanvas")->GetComponent<engine::CanvasGroup>();
        auto* card = GameObject::Find("Summary")->GetComponent<engine::RectTransform>();
        // Where the card stands on the screen: centred across, at its own height.
        const engine::Vec2 home{0.0f, card->anchoredPosition().y};
        ASSERT_TRUE(
            StepUntil([] { return game::GameController::Instance()->gameState() == GameState::GameOver; }, 5.0f));
        ASSERT_EQ(shown->alpha(), 0.0f) << "the screen is still out of view";
        ASSERT_TRUE(StepUntil([&] { return shown->alpha() > 0.0f; }, 10.0f));
        EXPECT_GE(card->anchoredPosition().x, card->rect().width) << "beyond the right edge when first seen";
        EXPECT_EQ(card->anchoredPosition().y, home.y);
        ASSERT_TRUE(StepUntil([&] { return card->anchoredPosition().x == home.x; }, 1.0f)) << "slid into its place";
        world.Step(30);
        EXPECT_EQ(card->anchoredPosition(), home) << "no second slide";
        EXPECT_EQ(TextOf("DistanceValue"), "100 m");
        ASSERT_TRUE(StepUntil([&] { return shown->blocksRaycasts; }, 3.0f)) << "the buttons come on";
        Click("GameOverButton");
    }
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
