/*
 * Drives the title's records and credits overlays through their buttons and checks what they show;
 * the credits page is also tested apart from the title, on short strings and in a small scene
 * written out here. The TitlePanels tests go through start-up to the Title scene, because the
 * tables they use come from the HighScoreManager instance of that run. Where the content of a
 * panel is checked, Open first clicks the title button and steps the world until the card stands
 * at x 0, and only then is the panel read and closed.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/score/HighScoreManager.h"
#include "game/score/HighScorePopup.h"
#include "storage/AESHelper.h"
#include "ui/CreditsPage.h"
#include "ui/RecordsPanel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"

using engine::GameObject;
using engine::LogLevel;
using game::Difficulty;
using game::HighScorePopup;

namespace {

// The parent of the test folder is taken as the repository root, from which docs/ and assets/ are
// read.
const std::filesystem::path kRepository = std::filesystem::path(EARFLIP_TEST_DIR).parent_path();

/// The shipped title, reached from the start-up scene, so the high-score manager of the run is there.
class TitlePanels : public testsupport::StartUpFixture {
protected:
    TitlePanels() : StartUpFixture("title-panels") {}
    // The tables are fetched last, once the title is there. A fatal failure in here makes
    // GoogleTest skip the test body, so a running test can use `tables` without checking it.
    void SetUp() override {
        StartUpFixture::SetUp();
        ASSERT_TRUE(WaitForScene("Title", 5.0f)) << world.LogText();
        world.Step();
        tables = game::HighScoreManager::Instance().Get();
        ASSERT_TRUE(tables);
    }
    // The button must be on show to be found. A failed ASSERT leaves only this helper, so the
    // calling test records the failure and goes on with its next line.
    void Click(const char* name) {
        GameObject* button = GameObject::Find(name);
        ASSERT_TRUE(button) << name << " is not shown";
        testsupport::ClickButton(world, *button);
    }
    /// Opens an overlay with its title button and waits until its card has slid into place.
    void Open(const char* button, const char* card) {
        Click(button);
        GameObject* object = GameObject::Find(card);
        ASSERT_TRUE(object) << card << " is not shown";
        engine::RectTransform* rect = object->GetComponent<engine::RectTransform>();
        // At most 120 frames, so a card that never arrives fails the check below instead of
        // looping for ever. The comparison is exact: the slide has to end on 0 itself, not near
        // it.
        for (int frame = 0; frame < 120 && rect->anchoredPosition().x != 0.0f; ++frame) world.Step();
        ASSERT_EQ(rect->anchoredPosition().x, 0.0f) << card << " slides into place";
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
    // Finds hidden rows too. EXPECT is used because GoogleTest's ASSERT macros only compile in
    // functions that return void.
    static engine::Text& Row(const std::string& name) {
        GameObject* object = testsupport::FindEvenInactive(name);
        EXPECT_TRUE(object) << name;
        return *object->GetComponent<engine::Text>();
    }

    game::HighScoreManager* tables = nullptr;
};

// One round of the records test: the scores to enter, the last result to store, and the row that
// must then be highlighted in each table. Ranks and rows count from 0, so rank 2 is the third row;
// a lastRank of -1 is a result that made no row.
struct RecordsCase {
    const char* name;
    int normalCount;  // scores 100, 200, ... entered into Normal
    int easyCount;    // scores 10, 20, ... entered into Easy
    // 1 goes with the Normal table and 0 with the Easy one.
    int lastDifficulty;
    int lastRank;
    int highlightedNormal;  // -1: none
    int highlightedEasy;
};

}  // namespace

// The panel shows every row each table keeps, best first with its date, and marks the last result's row
// in its own table only; a table with fewer rows, or none, shows the empty row text.
TEST_F(TitlePanels, RecordsShowBothStoredTablesAndMarkTheLastResult) {
    // In the second case Normal is given 100 to 1200 and keeps the best ten, 1200 down to 300, so
    // rank 2 marks the row with 1000. In the last case Easy has only rows 0 and 1, so rank 2 falls
    // on an empty row, which must keep the normal colour.
    const RecordsCase cases[] = {
        {"both empty", 0, 0, 1, -1, -1, -1},
        {"last win third in Normal", 12, 4, 1, 2, 2, -1},
        {"last win first in Easy", 3, 10, 0, 0, -1, 0},
        {"last win tenth in Easy", 0, 10, 0, 9, -1, 9},
        {"last win out of the table", 12, 4, 1, -1, -1, -1},
        {"rank past the rows the table has", 0, 2, 0, 2, -1, -1},
    };
    // Looked up while the panel is still hidden; its own two colours are what the rows are
    // compared with.
    const game::RecordsPanel* panel = testsupport::FindEvenInactive("Records")->GetComponent<game::RecordsPanel>();
    ASSERT_TRUE(panel);
    for (const RecordsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same panel is opened again for each case, so it has to show the tables and the last
        // result as they are now, with nothing left over from the case before.
        tables->ClearAllHighScores();
        for (int i = 1; i <= c.normalCount; ++i) tables->RecordScore(100 * i, Difficulty::Normal);
        for (int i = 1; i <= c.easyCount; ++i) tables->RecordScore(10 * i, Difficulty::Easy);
        game::AESHelper::SetEncryptedInt("lastDifficulty", c.lastDifficulty);
        game::AESHelper::SetEncryptedInt("lastRank", c.lastRank);

        Open("RecordsButton", "RecordsCard");
        ASSERT_TRUE(Shown("Records"));
        struct Table {
            const char* key;
            Difficulty difficulty;
            int count;
            int unit;
            int highlighted;
        };
        for (const Table table : {Table{"Normal", Difficulty::Normal, c.normalCount, 100, c.highlightedNormal},
                                  Table{"Easy", Difficulty::Easy, c.easyCount, 10, c.highlightedEasy}}) {
            const auto stored = tables->GetHighScores(table.difficulty);
            // A table keeps ten rows at most: 12 entered scores leave 10 stored, 4 leave 4.
            ASSERT_EQ(stored.size(), static_cast<std::size_t>(std::min(table.count, 10)));
            for (int row = 0; row < 10; ++row) {
                SCOPED_TRACE(std::string(table.key) + " row " + std::to_string(row));
                const engine::Text& score = Row(std::string(table.key) + "Score" + std::to_string(row));
                const engine::Text& date = Row(std::string(table.key) + "Date" + std::to_string(row));
                if (row < table.count) {
                    // Scores were entered in rising order, so the best is the last one entered:
                    // with 12 in Normal, row 0 expects 100 * 12 = 1200 and row 9 expects 100 * 3 =
                    // 300.
                    EXPECT_EQ(score.text,
                              HighScorePopup::FormatScoreWithLeadingZeros(table.unit * (table.count - row)));
                    EXPECT_EQ(date.text, HighScorePopup::DateForRow(stored[static_cast<std::size_t>(row)]->date));
                    EXPECT_EQ(date.text.size(), 16u) << "yyyy/MM/dd HH:mm";
                } else {
                    EXPECT_EQ(score.text, HighScorePopup::EMPTY_ROW);
                    EXPECT_EQ(date.text, "");
                }
                // A row is never -1, so a highlight of -1 expects the normal colour on all ten
                // rows, the empty ones included.
                const engine::Color expected = row == table.highlighted ? panel->highlightColor : panel->normalColor;
                EXPECT_EQ(score.color(), expected);
                EXPECT_EQ(date.color(), expected);
            }
        }
        Click("RecordsClose");
        EXPECT_FALSE(Shown("Records")) << "the × closes the panel";
    }
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

// The page shows the shipped text, which is the packages' credits file itself.
TEST_F(TitlePanels, CreditsPageShowsTheCreditsDocument) {
    const std::string doc = testsupport::ReadFile(kRepository / "docs" / "CREDITS.md");
    ASSERT_FALSE(doc.empty());
    EXPECT_EQ(testsupport::ReadFile(kRepository / "assets" / "Resources" / "Credits.txt"), doc)
        << "assets/Resources/Credits.txt is a copy of docs/CREDITS.md: copy it again after a change";
    // Each name has to occur in the document exactly as spelled here, so rewording an entry there
    // means changing this list too.
    for (const char* shipped : {"Noto Sans CJK", "SDL2:", "SDL2_image", "SDL2_ttf", "FreeType", "HarfBuzz", "libpng",
                                "Box2D", "OpenSSL", "nlohmann/json", "libcurl"})
        EXPECT_NE(doc.find(shipped), std::string::npos) << shipped;
    Open("CreditsButton", "CreditsCard");
    ASSERT_TRUE(Shown("Credits"));
    // The expected text goes through the page's own ShownText, so this compares the page with the
    // file; the removal of marks is checked against fixed results in CreditsPageText.
    EXPECT_EQ(GameObject::Find("Body")->GetComponent<engine::Text>()->text, game::CreditsPage::ShownText(doc));
    Click("CreditsClose");
    EXPECT_FALSE(Shown("Credits"));
}

// Each opening slides the card in from beyond the right edge to its place, also one that comes after the
// last slide was cut short by a close.
TEST_F(TitlePanels, EachOpeningSlidesTheCardInFromBeyondTheRightEdge) {
    struct Case {
        const char* button;
        const char* overlay;
        const char* card;
        const char* close;
    };
    for (const Case c : {Case{"RecordsButton", "Records", "RecordsCard", "RecordsClose"},
                         Case{"CreditsButton", "Credits", "CreditsCard", "CreditsClose"}}) {
        SCOPED_TRACE(c.overlay);
        // Taken before the opening and kept, because the overlay is inactive again when it is
        // checked after the close.
        GameObject* overlay = testsupport::FindEvenInactive(c.overlay);
        // The cut-short round comes first and leaves the card part-way, so the full round after it
        // proves that a new opening starts over from beyond the edge.
        for (const bool cutShort : {true, false}) {
            Click(c.button);
            GameObject* shown = GameObject::Find(c.card);
            ASSERT_TRUE(shown);
            engine::RectTransform* card = shown->GetComponent<engine::RectTransform>();
            // The card's left half (480 units) is still right of the canvas's right edge (540 units).
            EXPECT_GT(card->anchoredPosition().x - 480.0f, 540.0f) << "starts beyond the right edge";
            if (cutShort) {
                world.Step();
                EXPECT_GT(card->anchoredPosition().x, 0.0f) << "still sliding";
                // Calls the button's handler directly, as the × is still travelling with the card;
                // the full round below uses Click once it is in place.
                GameObject::Find(c.close)->GetComponent<engine::Button>()->OnPointerClick();
                world.Step();
                EXPECT_FALSE(overlay->activeSelf());
                continue;
            }
            for (int frame = 0; frame < 120 && card->anchoredPosition().x != 0.0f; ++frame) world.Step();
            EXPECT_EQ(card->anchoredPosition().x, 0.0f);
            EXPECT_EQ(card->anchoredPosition().y, 0.0f);
            Click(c.close);
            EXPECT_FALSE(overlay->activeSelf()) << "the × in place takes the click";
        }
    }
}

// The cases cover a heading with and without a space after its marks, a blank line inside the
// text, which stays, Windows line ends, which become plain ones, and an indented "#", which is no
// heading. Line breaks at the end all go: "a\n\n\n" becomes "a".
TEST(CreditsPageText, TakesTheHeadingMarksOffAndKeepsEveryLine) {
    struct Case {
        const char* source;
        const char* shown;
    };
    for (const Case c :
         {Case{"# Title\n- item\n\n## Sub\n", "Title\n- item\n\nSub"}, Case{"#Tight\r\nline\r\n", "Tight\nline"},
          Case{"  # not a heading", "  # not a heading"}, Case{"", ""}, Case{"a\n\n\n", "a"}}) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(game::CreditsPage::ShownText(c.source), c.shown);
    }
}

// A credits text past the page's limit, or none, leaves the page empty with an error line.
TEST(CreditsPageText, RefusesAMissingOrOversizedText) {
    struct Case {
        std::size_t bytes;  // 0: no file
        bool shown;
    };
    // The limit itself is still accepted and one byte more is refused.
    for (const Case c :
         {Case{game::CreditsPage::kMaxBytes, true}, Case{game::CreditsPage::kMaxBytes + 1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.bytes);
        testsupport::TempFolder assets("credits-assets");
        std::filesystem::create_directories(assets / "Resources");
        // For 0 bytes no file is written at all, so that case is a missing resource and not an
        // empty one.
        if (c.bytes > 0) testsupport::WriteFile(assets / "Resources" / "Credits.txt", std::string(c.bytes, 'x'));
        engine::testing::World world({.assetRoot = assets.path()});
        // The body starts out as "before", so a refused text can be told by the label being left
        // as it was. The page has no `entrance` here and opens without a slide.
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
            {"id": "page", "name": "Credits", "components": [
                {"type": "RectTransform"},
                {"type": "CreditsPage", "bodyText": {"ref": "body", "component": "Text"}}]},
            {"id": "body", "name": "Body", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "before"}]}]})"))
            << world.LogText();
        world.Step();
        engine::FindObjectOfType<game::CreditsPage>()->Open();
        const std::string& text = GameObject::Find("Body")->GetComponent<engine::Text>()->text;
        EXPECT_EQ(text, c.shown ? std::string(c.bytes, 'x') : "before");
        EXPECT_EQ(world.HasLog(LogLevel::Error, "[CreditsPage]"), !c.shown) << world.LogText();
    }
}
