#include "engine/ads/AdService.h"
#include "engine/ads/TestAdBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"

using engine::GameObject;
using engine::Keepbox;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::HighScorePopup;

namespace {

constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

/// A results popup (switched off until `Open`) with ten row labels, over a store on disk and the
/// scriptable ad service, at 0.125 s a frame. The ending and title references name the placeholder and
/// boot scenes. `withAds` adds an ad manager (frequency `frequency`).
class Results : public ::testing::Test {
protected:
    void Load(bool withAds, int frequency = 1, bool withManager = true) {
        Keepbox::SetCurrent(&store);
        world.SetDeltaTime(0.125f);
        backend = &world.runtime().GetSystem<engine::ads::AdService>().UseBackend<engine::ads::TestAdBackend>();
        std::string rows;
        for (int i = 0; i < 10; ++i) {
            rows += (i ? "," : "") + std::string(R"({"id": "row)") + std::to_string(i) +
                    R"(", "name": "Row", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
        }
        for (int i = 0; i < 10; ++i) {
            rows += std::string(R"(,{"id": "date)") + std::to_string(i) +
                    R"(", "name": "Date", "components": [{"type": "RectTransform"}, {"type": "Text"}]})";
        }
        std::string labels;
        std::string dates;
        for (int i = 0; i < 10; ++i) {
            labels +=
                (i ? "," : "") + std::string(R"({"ref": "row)") + std::to_string(i) + R"(", "component": "Text"})";
            dates +=
                (i ? "," : "") + std::string(R"({"ref": "date)") + std::to_string(i) + R"(", "component": "Text"})";
        }
        const std::string ads = withAds ? R"({"id": "ads", "name": "Ads", "components": [{"type": "MarquoManager",
            "productionInterstitialAdId": "unit", "showBannerAd": false, "adDisplayFrequency": )" +
                                              std::to_string(frequency) + "}]},"
                                        : "";
        const std::string manager = withManager ? R"({"id": "scores", "name": "HighScoreManager",
            "components": [{"type": "HighScoreManager", "topScoreCount": 10}]},)"
                                                : "";
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},)" +
                                        manager + ads + R"(
          {"id": "transition", "name": "Transition", "active": false},
          {"id": "popup", "name": "Popup", "active": false, "components": [{"type": "RectTransform"}, {"type": "Canvas"},
            {"type": "HighScorePopup", "popupPanel": {"ref": "panel"},
             "currentScore": {"ref": "score", "component": "Text"}, "difficultyText": {"ref": "mode", "component": "Text"},
             "scoreTexts": [)" + labels +
                                        R"(], "closeButton": {"ref": "close", "component": "Button"},
             "watchEDButton": {"ref": "watch", "component": "Button"},
             "edSceneReference": {"scene": "Assets/Scenes/Placeholder"},
             "titleSceneReference": {"scene": "Assets/Scenes/Build/First/Boot"},
             "highScoreEffect": {"ref": "popup", "component": "HighScoreEffect"},
             "transitionObject": {"ref": "transition"},
             "normalModeNames": ["ふつうモード", "Normal Mode"], "easyModeNames": ["かんたんモード", "Easy Mode"],
             "dateTexts": [)" + dates + R"(]},
            {"type": "HighScoreEffect", "newRecordPanel": {"ref": "newRecord"}}],
           "children": [{"id": "panel", "name": "Panel", "active": false, "components": [{"type": "RectTransform"}],
             "children": [)" + rows +
                                        R"(,
               {"id": "score", "name": "Score", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
               {"id": "mode", "name": "Mode", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
               {"id": "close", "name": "Close", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
               {"id": "watch", "name": "Watch", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
               {"id": "newRecord", "name": "NewRecord", "components": [{"type": "RectTransform"}]}]}]}]})"))
            << world.LogText();
        world.Step(1);
        popupObject = testsupport::FindEvenInactive("Popup");
    }
    /// Records `scores` on the Easy table (the last of them as the play just won) and opens the popup.
    void Open(const std::vector<int>& scores, int rank, int lastDifficulty = 0) {
        auto* manager = game::HighScoreManager::Instance().Get();
        for (int score : scores) {
            if (manager) manager->RecordScore(score, game::Difficulty::Easy);
        }
        if (manager && !scores.empty()) manager->currentScore = scores.back();
        AESHelper::SetEncryptedInt("lastDifficulty", lastDifficulty);
        AESHelper::SetEncryptedInt("lastRank", rank);
        popupObject->SetActive(true);
        world.Step(1);
        popup = popupObject->GetComponent<HighScorePopup>();
    }
    engine::Text& Row(int i) { return *popup->scoreTexts[static_cast<std::size_t>(i)]; }
    engine::Text& Date(int i) { return *popup->dateTexts[static_cast<std::size_t>(i)]; }
    std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    int OnDisk(const char* key) const { return Keepbox(temp.path()).GetInt(key, -1); }

    testsupport::TempFolder temp{"results"};
    World world;
    Keepbox store{temp.path()};
    engine::ads::TestAdBackend* backend = nullptr;
    engine::Ref<GameObject> popupObject;
    HighScorePopup* popup = nullptr;
};

}  // namespace

TEST(HighScorePopupFormat, SevenDigitsGroupedOneThreeThreeAndCapped) {
    struct Case {
        int score;
        const char* text;
    };
    for (const Case& c : {Case{1234, "0,001,234"}, Case{0, "0,000,000"}, Case{9999999, "9,999,999"},
                          Case{12000000, "9,999,999"}, Case{1000000, "1,000,000"}}) {
        EXPECT_EQ(HighScorePopup::FormatScoreWithLeadingZeros(c.score), c.text) << c.score;
    }
}

// Three entries on ten labels: the rest show the empty row in white. Rank 4 does not exist in a table of
// three, so nothing blinks; the mode name follows "lastDifficulty".
TEST_F(Results, RowsModeNameAndEmptyRows) {
    Load(false);
    Open({300, 12000000, 100}, -1);
    EXPECT_TRUE(popup->popupPanel->activeSelf());
    EXPECT_EQ(popup->difficultyText->text, "かんたんモード");
    EXPECT_EQ(popup->currentScore->text, "0,000,100");
    EXPECT_EQ(Row(0).text, "9,999,999");
    EXPECT_EQ(Row(1).text, "0,000,300");
    EXPECT_EQ(Row(2).text, "0,000,100");
    for (int i = 3; i < 10; ++i) {
        EXPECT_EQ(Row(i).text, "---------------") << i;
        EXPECT_EQ(Row(i).color(), kWhite) << i;
    }
    EXPECT_EQ(popup->currentHighlightIndex, -1);

    // The black overlay built at creation: the panel's last child, switched off, fully transparent.
    engine::Transform& panel = popup->popupPanel->transform();
    engine::GameObject& overlay = panel.GetChild(panel.childCount() - 1)->gameObject();
    EXPECT_EQ(overlay.name(), "FadeOverlay");
    EXPECT_FALSE(overlay.activeSelf());
    EXPECT_EQ(popup->fadeOverlay->alpha(), 0.0f);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScorePopup] FadeOverlay created successfully."));
}

// Each kept score shows the date it was recorded beside it, empty rows show no date; the row that blinks
// blinks with its date.
TEST_F(Results, EachRowShowsItsRecordedDate) {
    Load(false);
    Open({300, 200, 100}, 1);
    const auto entries = game::HighScoreManager::Instance()->GetHighScores(game::Difficulty::Easy);
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Date(i).text, entries[static_cast<std::size_t>(i)]->date);
    }
    for (int i = 3; i < 10; ++i) EXPECT_EQ(Date(i).text, "") << i;
    EXPECT_EQ(Date(1).color(), kYellow);
    EXPECT_EQ(Date(0).color(), kWhite);
    world.Step(4);  // 0.5 s
    EXPECT_EQ(Row(1).color(), kWhite);
    EXPECT_EQ(Date(1).color(), kWhite);
}

TEST(HighScorePopupFormat, AStoredDateIsShownUpToSixteenCharacters) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    for (const Case& c : {Case{"2025/03/09 18:05", "2025/03/09 18:05"}, Case{"2025.03.09 18.05", "2025.03.09 18.05"},
                          Case{"2025/03/09 18:05:59 and more", "2025/03/09 18:05"}, Case{"", ""},
                          Case{"日付日付日付日付日付日付日付日付日付", "日付日付日付日付日付日付日付日付"},
                          Case{"2025/03/09\xff"
                               "18:05",
                               "2025/03/09"}}) {
        EXPECT_EQ(HighScorePopup::DateForRow(c.stored), c.shown) << c.stored;
    }
}

// The mode name follows the stored language; Japanese, and a language the names do not cover, show the
// fixed Japanese names.
TEST_F(Results, TheModeNameFollowsTheLanguage) {
    struct Case {
        int langID;
        int lastDifficulty;
        const char* shown;
    };
    for (const Case& c : {Case{0, 0, "かんたんモード"}, Case{0, 1, "ふつうモード"}, Case{1, 0, "Easy Mode"},
                          Case{1, 1, "Normal Mode"}, Case{2, 1, "ふつうモード"}, Case{-1, 0, "かんたんモード"}}) {
        SCOPED_TRACE(std::to_string(c.langID) + " " + std::to_string(c.lastDifficulty));
        Load(false);
        AESHelper::SetEncryptedInt("langID", c.langID);
        Open({100}, -1, c.lastDifficulty);
        EXPECT_EQ(popup->difficultyText->text, c.shown);
        world.Step(1);
    }
}

// Rank 0: the first row blinks from yellow, every 0.5 s, and the new-record effect plays; rank 4: the
// fifth row blinks and no effect plays.
TEST_F(Results, TheNewEntrysRowBlinksAndFirstPlacePlaysTheEffect) {
    struct Case {
        int rank;
        bool effect;
    };
    for (const Case& c : {Case{0, true}, Case{4, false}}) {
        SCOPED_TRACE(c.rank);
        Load(false);
        Open({500, 400, 300, 200, 100}, c.rank);
        EXPECT_EQ(GameObject::Find("NewRecord") != nullptr, c.effect);
        EXPECT_EQ(popup->currentHighlightIndex, c.rank);
        EXPECT_EQ(Row(c.rank).color(), kYellow);
        EXPECT_EQ(Row(c.rank == 0 ? 1 : 0).color(), kWhite);
        world.Step(3);  // 0.375 s
        EXPECT_EQ(Row(c.rank).color(), kYellow);
        world.Step(1);  // 0.5 s
        EXPECT_EQ(Row(c.rank).color(), kWhite);
        world.Step(4);  // 1.0 s
        EXPECT_EQ(Row(c.rank).color(), kYellow);
        world.Step(1);  // let the scene go before the next case loads
    }
}

// The first clear hides the watch button; closing (no ad manager) saves "hasSeenED" and loads the ending
// in the press's own frame. The second clear shows the button and closing goes to the title.
TEST_F(Results, TheFirstClearLeadsToTheEndingAndLaterOnesToTheTitle) {
    Load(false);
    Open({100}, 0);
    EXPECT_FALSE(popup->watchEDButton->gameObject().activeSelf());
    popup->ClosePopup();
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[HighScorePopup] MarquoManager not found. Skipping ad."));
    EXPECT_TRUE(GameObject::Find("Transition"));
    EXPECT_TRUE(world.runtime().HasPendingSceneLoad());
    EXPECT_EQ(OnDisk("hasSeenED"), 1);
    world.Step(1);
    EXPECT_EQ(Scene(), "Placeholder");

    Load(false);
    Open({100}, 0);
    EXPECT_TRUE(popup->watchEDButton->gameObject().activeSelf());
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScorePopup] WatchED button visibility: True (hasSeenED=1)"));
    popup->ClosePopup();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScorePopup] Subsequent clear - Loading Title scene"));
    world.Step(1);
    EXPECT_EQ(Scene(), "Boot");
}

// The ad is shown and never answers: a second close is ignored and asks for no second ad, and 3 s after
// the first the popup changes the scene itself (2.875 s is not yet).
TEST_F(Results, ADoubleCloseIsIgnoredAndTheSceneChangesAfterThreeSeconds) {
    Load(true);
    world.Step(2);  // the interstitial has loaded
    Open({100}, -1);
    popup->ClosePopup();
    popup->ClosePopup();
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[HighScorePopup] ClosePopup already in progress. Ignoring."));
    world.Step(1);
    EXPECT_EQ(std::count(backend->calls.begin(), backend->calls.end(), "ShowInterstitial"), 1);
    world.Step(21);  // 2.75 s
    EXPECT_FALSE(world.runtime().HasPendingSceneLoad());
    world.Step(1);  // 2.875 s
    EXPECT_EQ(Scene(), "test");
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "強制シーン遷移"));
    world.Step(1);  // 3.0 s: the change happens in this frame
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[HighScorePopup] 3秒経過 - 強制シーン遷移"));
    EXPECT_EQ(Scene(), "Placeholder");
}

// An ad manager that skips (frequency 2, first request) answers in the press: the load is requested in
// the same frame.
TEST_F(Results, ASkippedAdLoadsInThePressesFrame) {
    Load(true, 2);
    world.Step(2);
    Open({100}, -1);
    popup->ClosePopup();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScorePopup] OnAdClosed called"));
    EXPECT_TRUE(world.runtime().HasPendingSceneLoad());
}

TEST_F(Results, WithoutAHighScoreManagerNothingIsFilled) {
    Load(false, 1, false);
    Open({}, -1);
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "[HighScorePopup] HighScoreManager not found!"));
    EXPECT_FALSE(popup->popupPanel->activeSelf());
}
