/*
 * Drives the high-score manager through small generated scenes and checks the ranks, tables, log
 * lines and stored text it produces. A test loads a scene, may first put encrypted tables in the
 * store, runs one frame so that the manager reads them, then records scores and compares what the
 * manager returns with what was written. Two views of the store matter: the live one that the
 * manager uses, and a second one opened on the same folder, which sees only what was saved to the
 * file. The current store and the current culture are static state, so the fixture sets or
 * remembers them and puts them back after each test.
 */
#include "engine/core/Culture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/score/HighScoreManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"
#include "tests/storage/StoreFixture.h"

using engine::LogLevel;
using game::AESHelper;
using game::Difficulty;
using game::HighScoreEntry;
using game::HighScoreManager;
using storagetest::DecryptWith;
using storagetest::EncryptWith;
using storagetest::kTestKey;

namespace {

// A table entry in plain form, from which Store builds the game's own entry type. The date is free
// text here, so tests can use short labels such as "a" to follow single entries through sorting.
struct Row {
    int score;
    std::string date;
};

// A scene with a key manager (kTestKey) and a high-score manager keeping `top` entries, over a store that
// lives in a folder of its own, so that what reaches the disk can be read back.
class HighScores : public ::testing::Test {
protected:
    // Must happen before a scene runs: the manager reads and writes through whichever store is
    // current, and OnDisk only looks in the folder behind this one.
    void SetUp() override { engine::Keepbox::SetCurrent(&disk); }
    void TearDown() override {
        // The disk store is a member and is destroyed with the fixture, so the static current
        // store must stop pointing at it here.
        engine::Keepbox::SetCurrent(&world.prefs());
        engine::Culture::SetCurrent(savedCulture);
    }

    // Loads the scene; the manager loads its tables in its first frame, after `beforeStart` ran.
    void Load(int top = 10, const std::function<void()>& beforeStart = {}) {
        ASSERT_TRUE(world.LoadSceneText(Scene(top))) << world.LogText();
        // The scene already exists at this point but has not run a frame, so anything stored now
        // is found by the manager's first read. After the Step below it would go unnoticed.
        if (beforeStart) beforeStart();
        world.Step();
        // Looked up only after the frame. While an earlier manager is still registered this yields
        // that one and not the new scene's, so tests that call Load in a loop destroy theirs
        // first.
        manager = HighScoreManager::Instance().Get();
        ASSERT_NE(manager, nullptr);
    }

    static std::string Scene(int top) {
        nlohmann::ordered_json scene = nlohmann::ordered_json::parse(storagetest::ManagerScene(kTestKey));
        // Appended after the objects of the storage tests' scene, which brings the key manager set
        // to kTestKey. Tables are therefore encrypted with the same key that OnDisk decrypts with.
        scene["objects"].push_back(
            {{"name", "HighScores"}, {"components", {{{"type", "HighScoreManager"}, {"topScoreCount", top}}}}});
        return scene.dump();
    }

    // Stores a table the way the game stores it (in memory only, until something saves the store).
    static void Store(std::string_view key, const std::vector<Row>& rows) {
        std::vector<HighScoreEntry> entries;
        for (const Row& row : rows) entries.push_back({row.score, row.date});
        AESHelper::SetEncryptedList(key, entries);
    }

    // The plain text of a stored table as the file on disk holds it; "" when the file has no such entry.
    std::string OnDisk(const std::string& key) const {
        // A fresh store on the same folder reads the file again, so a value that was set on the
        // live store but not saved does not show up here.
        engine::Keepbox reread(folder.path());
        if (!reread.HasKey(key)) return "";
        return DecryptWith(reread.GetString(key), kTestKey);
    }

    // Keeps the order the manager returns, so comparing with a literal list checks ranking as well
    // as content.
    std::vector<int> Scores(Difficulty difficulty) const {
        std::vector<int> scores;
        for (const auto& entry : manager->GetHighScores(difficulty)) scores.push_back(entry->score);
        return scores;
    }
    std::vector<std::string> Dates(Difficulty difficulty) const {
        std::vector<std::string> dates;
        for (const auto& entry : manager->GetHighScores(difficulty)) dates.push_back(entry->date);
        return dates;
    }

    // A table of `count` entries scoring 1000, 900, ... dated "e0", "e1", ...
    static std::vector<Row> Descending(int count) {
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) rows.push_back({1000 - 100 * i, "e" + std::to_string(i)});
        return rows;
    }

    // Taken when the fixture is constructed, before a test can change the culture, and restored in
    // TearDown.
    engine::CultureInfo savedCulture = engine::Culture::Current();
    // The order of these members matters. The folder must exist before the store is built on its
    // path, and as members are destroyed in reverse, the world goes first, then the store, then
    // the folder.
    testsupport::TempFolder folder{"highscores"};
    engine::Keepbox disk{folder.path()};
    engine::testing::World world;
    // Not owned: it points into the running scene, is set by Load, and is stale once the manager's
    // object has been destroyed.
    HighScoreManager* manager = nullptr;
};

// The local wall clock in the format a recorded date must have, with `dateSep` and `timeSep`.
std::string LocalNow(const std::string& dateSep, const std::string& timeSep) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    // The separators become part of the strftime pattern: "-" and "." give "%Y-%m-%d %H.%M". A
    // separator containing a percent sign would be read as a conversion.
    const std::string pattern = "%Y" + dateSep + "%m" + dateSep + "%d %H" + timeSep + "%M";
    std::strftime(text, sizeof text, pattern.c_str(), &local);
    return text;
}

}  // namespace

TEST_F(HighScores, RanksBestFirstAndAnEqualScoreRanksBelowTheOlderOnes) {
    Load();
    struct Case {
        int score;
        int rank;
        const char* line;
    };
    // The cases build on one another in a single table. The second 500 goes below the first,
    // giving 500, 500, 300 and rank index 1; after the 800, the second 300 lands at index 4. The
    // returned rank counts from 0, the logged one from 1.
    const Case cases[] = {
        {500, 0, "New high score! Rank: 1, Score: 500, Difficulty: Normal"},
        {300, 1, "New high score! Rank: 2, Score: 300, Difficulty: Normal"},
        {500, 1, "New high score! Rank: 2, Score: 500, Difficulty: Normal"},
        {800, 0, "New high score! Rank: 1, Score: 800, Difficulty: Normal"},
        {300, 4, "New high score! Rank: 5, Score: 300, Difficulty: Normal"},
    };
    // The number of entries grows with each record, so every save line has its own text and can be
    // expected exactly once.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(manager->RecordScore(c.score, Difficulty::Normal), c.rank);
        EXPECT_EQ(world.CountLogs(LogLevel::Info, std::string("[HighScoreManager] ") + c.line), 1);
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "[HighScoreManager] Scores saved for Normal: " +
                                                      std::to_string(++saved) + " entries"),
                  1);
    }
    EXPECT_EQ(Scores(Difficulty::Normal), (std::vector<int>{800, 500, 500, 300, 300}));
    EXPECT_TRUE(Scores(Difficulty::Easy).empty()) << "the tables are independent";
}

TEST_F(HighScores, EqualScoresKeepTheirOrderAcrossLaterRecords) {
    // The 400 goes in after "a" and "b", at index 2. The 900 then moves everything down by one, so
    // "a" and "b" are found at 1 and 2, the new 400 at 3 and "c" at 4.
    Load(10, [] { Store(HighScoreManager::KEY_NORMAL, {{400, "a"}, {400, "b"}, {200, "c"}}); });
    EXPECT_EQ(manager->RecordScore(400, Difficulty::Normal), 2);
    EXPECT_EQ(manager->RecordScore(900, Difficulty::Normal), 0);
    const std::vector<std::string> dates = Dates(Difficulty::Normal);
    ASSERT_EQ(dates.size(), 5u);
    EXPECT_EQ(dates[1], "a");
    EXPECT_EQ(dates[2], "b");
    EXPECT_NE(dates[3], "c") << "the new 400 sits below both older ones";
    EXPECT_EQ(dates[4], "c");
}

// A full table of ten: 1000 down to 100. The 10th entry scores 100, the 9th 200.
TEST_F(HighScores, AFullTableKeepsTopScoreCountEntriesAndSavesEvenWhenTheNewOneFallsOff) {
    struct Case {
        int tableSize;
        int score;
        int rank;
        std::vector<int> scoresAfter;
        const char* line;
    };
    // With ten entries, 100 ties with the last one, would come eleventh and is cut, while 101
    // takes index 9 and pushes the old 100 out. With only nine entries there is still room, so
    // even a 5 ranks at index 9.
    const Case cases[] = {
        {10,
         100,
         -1,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
         "Score recorded but not in TOP10. Score: 100, Difficulty: Normal"},
        {10,
         101,
         9,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 101},
         "New high score! Rank: 10, Score: 101, Difficulty: Normal"},
        {10,
         5,
         -1,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100},
         "Score recorded but not in TOP10. Score: 5, Difficulty: Normal"},
        {9,
         5,
         9,
         {1000, 900, 800, 700, 600, 500, 400, 300, 200, 5},
         "New high score! Rank: 10, Score: 5, Difficulty: Normal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        world.prefs().DeleteAll();
        disk.DeleteAll();
        // Writes the emptied store to the file. Otherwise OnDisk would still find the previous
        // case's table and the check after Load would fail.
        disk.Save();
        Load(10, [&] { Store(HighScoreManager::KEY_NORMAL, Descending(c.tableSize)); });
        ASSERT_EQ(OnDisk("HighScore_Normal"), "") << "the stored table has not reached the disk yet";
        world.ClearLogs();

        EXPECT_EQ(manager->RecordScore(c.score, Difficulty::Normal), c.rank);
        EXPECT_EQ(Scores(Difficulty::Normal), c.scoresAfter);
        EXPECT_TRUE(world.HasLog(LogLevel::Info, std::string("[HighScoreManager] ") + c.line)) << world.LogText();
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] Scores saved for Normal: 10 entries"));
        const std::string stored = OnDisk("HighScore_Normal");
        EXPECT_EQ(nlohmann::json::parse(stored)["list"].size(), 10u) << "rewritten and saved to disk: " << stored;
        const nlohmann::json list = nlohmann::json::parse(stored)["list"];
        // Scores alone cannot show which 100 survived the tie in the first case, but dates can: a
        // row whose date does not start with "e" is the recorded one. Searching with rfind from
        // position 0 tests the first character only.
        const bool newOneStored = std::any_of(list.begin(), list.end(), [](const nlohmann::json& row) {
            return row["date"].get<std::string>().rfind('e', 0) != 0;
        });
        EXPECT_EQ(newOneStored, c.rank >= 0) << stored;
        // The next case's scene brings its own manager; this one must not stay registered.
        engine::Destroy(manager->gameObject());
        world.Step();
    }
}

// A count below zero keeps nothing either, rather than cutting at a negative index.
TEST_F(HighScores, ATopScoreCountOfZeroOrLessKeepsNothing) {
    for (int top : {0, -2}) {
        SCOPED_TRACE(top);
        Load(top);
        EXPECT_EQ(manager->RecordScore(700, Difficulty::Easy), -1);
        EXPECT_TRUE(manager->GetHighScores(Difficulty::Easy).empty());
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] Score recorded but not in TOP" +
                                                     std::to_string(top) + ". Score: 700, Difficulty: Easy"));
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] Scores saved for Easy: 0 entries"));
        // Keeping nothing still rewrites the table as an empty list; the entry itself is not
        // removed, unlike after ClearAllHighScores.
        EXPECT_EQ(OnDisk("HighScore_Easy"), R"({"list":[]})");
        engine::Destroy(manager->gameObject());
        world.Step();
        world.ClearLogs();
    }
}

TEST_F(HighScores, TheStoredTableIsCompactJsonOfScoreThenDate) {
    // Fixes the separators to "/" and ":" whatever the machine's culture is, because the stored
    // text is compared character by character below.
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    Load();
    const std::string before = LocalNow("/", ":");
    manager->RecordScore(1200, Difficulty::Easy);
    manager->RecordScore(-3, Difficulty::Easy);
    const std::string after = LocalNow("/", ":");
    const std::string stored = OnDisk("HighScore_Easy");
    bool matched = false;
    // The minute may turn before, between or after the two records, so each date is tried with
    // both values. Usually both are equal and all four pairs are the same.
    for (const std::string& first : {before, after}) {
        for (const std::string& second : {before, after}) {
            matched = matched || stored == R"({"list":[{"score":1200,"date":")" + first + R"("},{"score":-3,"date":")" +
                                               second + R"("}]})";
        }
    }
    EXPECT_TRUE(matched) << stored << "\nexpected dates " << before << " / " << after;
    EXPECT_EQ(OnDisk("HighScore_Normal"), "") << "the Normal table is untouched";
}

TEST_F(HighScores, TheDateFollowsTheCulturesSeparators) {
    engine::CultureInfo culture = engine::Culture::Invariant();
    culture.name = "fi-FI";
    culture.dateSeparator = "-";
    culture.timeSeparator = ".";
    engine::Culture::SetCurrent(culture);
    Load();
    const std::string before = LocalNow("-", ".");
    manager->RecordScore(10, Difficulty::Normal);
    const std::string after = LocalNow("-", ".");
    const std::string date = manager->GetHighScores(Difficulty::Normal).at(0)->date;
    EXPECT_TRUE(date == before || date == after) << date << " vs " << before;
}

TEST_F(HighScores, AbsentTablesLoadEmpty) {
    Load();
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[HighScoreManager] Normal scores loaded: 0, Easy scores loaded: 0"), 1);
    EXPECT_TRUE(manager->GetHighScores(Difficulty::Normal).empty());
    EXPECT_TRUE(manager->GetHighScores(Difficulty::Easy).empty());
}

TEST_F(HighScores, StoredTablesLoadAsTheyStandUntilTheNextRecord) {
    // The limit is 2 but three entries are stored. Recording 250 sorts them to 300, 250, 200, 100
    // and then cuts to the first two, so the new score returns index 1.
    Load(2, [] {
        Store(HighScoreManager::KEY_NORMAL, {{100, "x"}, {300, "y"}, {200, "z"}});
        Store(HighScoreManager::KEY_EASY, {{50, "e"}});
    });
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[HighScoreManager] Normal scores loaded: 3, Easy scores loaded: 1"), 1);
    EXPECT_EQ(Scores(Difficulty::Normal), (std::vector<int>{100, 300, 200})) << "neither sorted nor cut";
    EXPECT_EQ(Dates(Difficulty::Normal), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(manager->RecordScore(250, Difficulty::Normal), 1);
    EXPECT_EQ(Scores(Difficulty::Normal), (std::vector<int>{300, 250}));
    EXPECT_EQ(Scores(Difficulty::Easy), (std::vector<int>{50}));
}

// An unreadable table is left out with an error; the other one still loads, so a later record on it
// cannot overwrite its good entries with a shorter table. The next record on the broken one replaces it.
TEST_F(HighScores, AnUnreadableTableIsLeftOutAndTheOtherStillLoads) {
    struct Case {
        const char* name;
        std::string_view brokenKey;
        std::string brokenText;
        Difficulty broken;
        Difficulty good;
    };
    // Each case breaks a different stage: text whose length does not fit Base64, a properly
    // encrypted but truncated JSON text, and valid JSON encrypted with a key other than the
    // scene's. Both tables take a turn at being the broken one.
    const Case cases[] = {
        {"Normal not Base64", HighScoreManager::KEY_NORMAL, "abc", Difficulty::Normal, Difficulty::Easy},
        {"Normal not JSON", HighScoreManager::KEY_NORMAL, EncryptWith("{\"list\":[", kTestKey), Difficulty::Normal,
         Difficulty::Easy},
        {"Easy under another key", HighScoreManager::KEY_EASY,
         EncryptWith(R"({"list":[{"score":1,"date":"d"}]})", "another key of thirty-two bytes!"), Difficulty::Easy,
         Difficulty::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.prefs().DeleteAll();
        disk.DeleteAll();
        Load(10, [&] {
            Store(c.broken == Difficulty::Normal ? HighScoreManager::KEY_EASY : HighScoreManager::KEY_NORMAL,
                  {{700, "g1"}, {600, "g2"}});
            // Written straight to the store, since Store would encrypt it into a readable table.
            disk.SetString(c.brokenKey, c.brokenText);
        });
        EXPECT_EQ(world.CountLogs(LogLevel::Error,
                                  std::string("[HighScoreManager] the stored table ") + std::string(c.brokenKey)),
                  1)
            << world.LogText();
        EXPECT_FALSE(world.HasLog(LogLevel::Info, "scores loaded")) << "no load line when a table failed";
        EXPECT_EQ(Scores(c.good), (std::vector<int>{700, 600}));
        EXPECT_TRUE(manager->GetHighScores(c.broken).empty());

        // Index 1, between 700 and 600, shows that the good entries really were in memory. The
        // broken table starts out empty, so its first record gets index 0 and is then the only row
        // on disk.
        EXPECT_EQ(manager->RecordScore(650, c.good), 1);
        EXPECT_EQ(Scores(c.good), (std::vector<int>{700, 650, 600}));
        EXPECT_EQ(manager->RecordScore(40, c.broken), 0);
        EXPECT_EQ(nlohmann::json::parse(OnDisk(std::string(c.brokenKey)))["list"].size(), 1u);
        engine::Destroy(manager->gameObject());
        world.Step();
        world.ClearLogs();
    }
}

TEST_F(HighScores, ClearEmptiesBothTablesInMemoryAndOnDisk) {
    Load();
    manager->RecordScore(10, Difficulty::Normal);
    manager->RecordScore(20, Difficulty::Easy);
    // Makes sure that both tables had reached the file, so that finding nothing there later means
    // they were removed.
    ASSERT_NE(OnDisk("HighScore_Normal"), "");
    ASSERT_NE(OnDisk("HighScore_Easy"), "");
    manager->ClearAllHighScores();
    EXPECT_TRUE(manager->GetHighScores(Difficulty::Normal).empty());
    EXPECT_TRUE(manager->GetHighScores(Difficulty::Easy).empty());
    EXPECT_FALSE(disk.HasKey("HighScore_Normal"));
    EXPECT_EQ(OnDisk("HighScore_Normal"), "") << "the removal was saved";
    EXPECT_EQ(OnDisk("HighScore_Easy"), "");
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "HighScore_Normalのキーを削除しました"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "HighScore_Easyのキーを削除しました"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] All high scores cleared"));
    // Index 0 shows the old table is really gone: had the 10 remained, a 5 would have come in at
    // index 1.
    EXPECT_EQ(manager->RecordScore(5, Difficulty::Normal), 0);
}

TEST_F(HighScores, TheReturnedListIsTheCallersOwn) {
    Load();
    manager->RecordScore(30, Difficulty::Normal);
    manager->RecordScore(20, Difficulty::Normal);
    auto list = manager->GetHighScores(Difficulty::Normal);
    list.clear();
    EXPECT_EQ(Scores(Difficulty::Normal), (std::vector<int>{30, 20}));
    EXPECT_EQ(manager->GetHighScores(Difficulty::Normal).at(0), manager->GetHighScores(Difficulty::Normal).at(0))
        << "the entries themselves are shared";
}

TEST_F(HighScores, AnyOtherDifficultyUsesTheEasyTableAndLogsItsNumber) {
    Load();
    // The value 5 names neither table. The record goes to Easy, and both log lines print the bare
    // number in place of a name.
    EXPECT_EQ(manager->RecordScore(90, static_cast<Difficulty>(5)), 0);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] New high score! Rank: 1, Score: 90, Difficulty: 5"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[HighScoreManager] Scores saved for 5: 1 entries"));
    EXPECT_EQ(Scores(Difficulty::Easy), (std::vector<int>{90}));
    EXPECT_NE(OnDisk("HighScore_Easy"), "");
}

TEST_F(HighScores, TheFirstManagerIsCarriedOverSceneLoadsAndLaterOnesRemoveThemselves) {
    Load(10);
    manager->RecordScore(77, Difficulty::Normal);
    // The second scene asks for a limit of 3. Still finding 10 afterwards shows that the surviving
    // manager is the first one and did not take over the newcomer's setting.
    ASSERT_TRUE(world.LoadSceneText(Scene(3), "second")) << world.LogText();
    world.Step();
    EXPECT_EQ(HighScoreManager::Instance().Get(), manager);
    EXPECT_EQ(engine::FindObjectsOfType<HighScoreManager>().size(), 1u);
    EXPECT_EQ(manager->topScoreCount, 10);
    EXPECT_EQ(Scores(Difficulty::Normal), (std::vector<int>{77})) << "the tables stay in memory";
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "scores loaded"), 1) << "loaded once, when it first started";
}

// Uses the game's real scene without the fixture, so nothing is seeded or recorded. Loading the
// same scene twice brings in a second manager, which must be gone after one frame.
TEST(HighScoresInTheGame, TheGameSceneHoldsAManagerThatOutlivesIt) {
    engine::testing::World world;
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step();
    engine::Ref<HighScoreManager> first = HighScoreManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->topScoreCount, 10);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step();
    EXPECT_EQ(HighScoreManager::Instance().Get(), first.Get());
    EXPECT_EQ(engine::FindObjectsOfType<HighScoreManager>().size(), 1u);
    // The manager's object belongs to the runtime's carried scene and not to the loaded one, which
    // is how it outlasts the reload.
    EXPECT_EQ(first->gameObject().scene(), &world.runtime().carriedScene());
}
