#include "engine/app/Engine.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ManualPointerSource.h"
#include "engine/ui/UiSystem.h"

#include "effects/RandomUsagiSpawner.h"
#include "game/flow/GameController.h"
#include "storage/EncryptionKeyManager.h"
#include "ui/ComfortSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/storage/StoreFixture.h"

namespace {

constexpr const char* kStartUp = "Assets/Scenes/Build/First/Boot";

struct PlayEnd {
    int number = 0;
    std::string difficulty;
    bool won = false;
    float seconds = 0.0f;
    /// "Boss has died." lines logged during this play.
    int bossesDown = 0;
};

struct GameRun {
    testsupport::ChildEnd end;
    std::string log;
    std::string out;
    std::string err;
    std::vector<PlayEnd> plays;
};

// The game as the executable starts it (the start-up scene, `--headless --data-dir` and `options` on the
// command line), in a child process so that its globals stay its own, with its log, stdout and stderr
// read back from files in the data folder.
GameRun RunTheGame(const std::filesystem::path& data, std::vector<std::string> options) {
    GameRun run;
    std::filesystem::create_directories(data);
    // The log file grows over launches on one data folder; each run reads its own lines.
    std::filesystem::remove(data / "logs" / "earflip.log");
    const std::filesystem::path out = data / "stdout.txt";
    const std::filesystem::path err = data / "stderr.txt";
    run.end = testsupport::RunInChild([&] {
        options.insert(options.begin(), {"earflip", "--headless", "--data-dir", data.string()});
        std::vector<const char*> argv;
        for (const std::string& option : options) argv.push_back(option.c_str());
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
            testsupport::ExitChild(99);
        testsupport::ExitChild(engine::Engine::Main(static_cast<int>(argv.size()), argv.data(), kStartUp));
    });
    run.log = testsupport::ReadFile(data / "logs" / "earflip.log");
    run.out = testsupport::ReadFile(out);
    run.err = testsupport::ReadFile(err);
    const std::regex ended(R"(\[AutoPlayer\] play (\d+) \((Easy|Normal)\) (won|lost) after ([0-9.]+) s)");
    std::istringstream lines(run.log);
    int bossesDown = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Boss has died.") != std::string::npos) ++bossesDown;
        std::smatch match;
        if (!std::regex_search(line, match, ended)) continue;
        run.plays.push_back({std::stoi(match[1]), match[2], match[3] == "won", std::stof(match[4]), bossesDown});
        bossesDown = 0;
    }
    return run;
}

// The encryption key a scene (the start-up scene unless named) hands the store.
std::string StoreKey(const std::string& scenePath = kStartUp) {
    nlohmann::json scene;
    const std::string file =
        std::string(EARFLIP_TEST_DIR) + "/../assets/" + scenePath.substr(std::string("Assets/").size()) + ".scene.json";
    if (!engine::JsonReader::ReadFile(file, scene).ok()) return "";
    for (const auto& object : scene["objects"]) {
        for (const auto& component : object["components"]) {
            // A scene that leaves the key alone uses the component's own.
            if (component["type"] == "EncryptionKeyManager")
                return component.value("encryptionKey", game::EncryptionKeyManager().encryptionKey);
        }
    }
    return "";
}

}  // namespace

// With --autoplay-plays 0 the built-in player goes round title, opening, play and end screens until
// --frames ends the run, which is then a success. Over four plays of seed 7 (Easy, Normal, Easy, Normal) it wins Easy
// and loses at least one Normal play; each win has beaten the three bosses, and the store keeps the clears and the
// high-score table of Easy.
TEST(Autoplay, TheBuiltInPlayerWinsAndLosesPlaysFromTheTitleOnItsOwn) {
    testsupport::TempFolder temp("autoplay");
    const GameRun run =
        RunTheGame(temp / "data", {"--autoplay", "--autoplay-plays", "0", "--seed", "7", "--frames", "26000"});
    ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.log;
    int wins = 0;
    int easyWins = 0;
    int losses = 0;
    for (const PlayEnd& play : run.plays) {
        std::printf("[ autoplay ] play %d (%s) %s after %.1f s\n", play.number, play.difficulty.c_str(),
                    play.won ? "won" : "lost", play.seconds);
        SCOPED_TRACE(play.number);
        EXPECT_EQ(play.difficulty, play.number % 2 == 1 ? "Easy" : "Normal") << "Easy and Normal in turn";
        if (play.won) {
            ++wins;
            easyWins += play.difficulty == "Easy" ? 1 : 0;
            EXPECT_EQ(play.bossesDown, 3);
        } else {
            ++losses;
            EXPECT_LT(play.bossesDown, 3);
        }
    }
    ASSERT_GE(run.plays.size(), 4u) << run.log;
    EXPECT_GE(easyWins, 2) << "both Easy plays are won";
    EXPECT_GE(losses, 1);
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

    engine::Keepbox store(temp / "data");
    const std::string key = StoreKey();
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(storagetest::DecryptWith(store.GetString("clearCount"), key), std::to_string(wins));
    nlohmann::json easyTable;
    const std::string stored = storagetest::DecryptWith(store.GetString("HighScore_Easy"), key);
    ASSERT_TRUE(engine::JsonReader::Parse(stored, easyTable).ok()) << stored;
    EXPECT_EQ(easyTable["list"].size(), static_cast<std::size_t>(easyWins)) << stored;
}

// A fixed seed and frame time give the same plays, to the tenth of a second.
// Every first play ends, lost or won, and the built-in player sees it to its end: a play lost during a
// boss's entrance once went back to play from the game-over screen (the entrance set its state after the
// loss had), and a boss could fall after the loss and bring the next one on. 400 seeds of each difficulty
// in shards of
// 100; a sanitizer build, about ten times slower, runs the first 10 of every shard.
struct SeedShard {
    const char* difficulty;
    int first;
};

void PrintTo(const SeedShard& shard, std::ostream* out) { *out << shard.difficulty << " from seed " << shard.first; }

class EveryPlayEnds : public ::testing::TestWithParam<SeedShard> {};

TEST_P(EveryPlayEnds, LostOrWonAndTheBuiltInPlayerFinishes) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kSeeds = 10;
#else
    constexpr int kSeeds = 100;
#endif
    const SeedShard shard = GetParam();
    testsupport::TempFolder temp("every-play-ends");
    for (int seed = shard.first; seed < shard.first + kSeeds; ++seed) {
        SCOPED_TRACE(std::string(shard.difficulty) + " seed " + std::to_string(seed));
        const std::filesystem::path data = temp / std::to_string(seed);
        const GameRun run = RunTheGame(data, {"--autoplay", "--difficulty", shard.difficulty, "--seed",
                                              std::to_string(seed), "--frames", "30000"});
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        ASSERT_EQ(run.plays.size(), 1u) << run.out;
        const PlayEnd& play = run.plays.front();
        EXPECT_EQ(play.bossesDown == 3, play.won) << "a win beats the three bosses, a loss fewer: " << run.out;
        EXPECT_NE(run.out.find(play.won ? "autoplay: won " : "autoplay: lost "), std::string::npos) << run.out;
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
        std::filesystem::remove_all(data);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EveryPlayEnds,
                         ::testing::Values(SeedShard{"easy", 1}, SeedShard{"easy", 101}, SeedShard{"easy", 201},
                                           SeedShard{"easy", 301}, SeedShard{"normal", 1}, SeedShard{"normal", 101},
                                           SeedShard{"normal", 201}, SeedShard{"normal", 301}),
                         [](const ::testing::TestParamInfo<SeedShard>& shardInfo) {
                             return std::string(shardInfo.param.difficulty) + std::to_string(shardInfo.param.first);
                         });

TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
    testsupport::TempFolder temp("autoplay-again");
    const std::vector<std::string> options = {"--autoplay", "--autoplay-plays", "0",    "--seed",
                                              "5",          "--frames",         "16000"};
    const GameRun first = RunTheGame(temp / "first", options);
    const GameRun second = RunTheGame(temp / "second", options);
    ASSERT_TRUE(first.end.Clean() && second.end.Clean());
    ASSERT_GE(first.plays.size(), 2u);
    ASSERT_EQ(first.plays.size(), second.plays.size());
    for (std::size_t i = 0; i < first.plays.size(); ++i) {
        EXPECT_EQ(first.plays[i].won, second.plays[i].won);
        EXPECT_FLOAT_EQ(first.plays[i].seconds, second.plays[i].seconds);
    }
}

// Reduced motion changes what the eye sees and nothing of the play: seed 11 on Easy (a win through every
// succession's zoom, the shakes of the field and the win's flashes) ends with the same summary line, the
// same score, distance and time, with it as without it.
TEST(Autoplay, ReducedMotionPlaysTheSameGame) {
    testsupport::TempFolder temp("autoplay-motion");
    std::string summaries[2];
    for (const int reduced : {0, 1}) {
        SCOPED_TRACE(reduced);
        const std::filesystem::path data = temp / (reduced ? "reduced" : "full");
        {
            engine::Keepbox store(data);
            store.SetInt(game::ComfortSettings::kReduceMotionKey, reduced);
            ASSERT_TRUE(store.Save());
        }
        const GameRun run =
            RunTheGame(data, {"--autoplay", "--difficulty", "easy", "--seed", "11", "--frames", "20000"});
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        EXPECT_EQ(run.log.find("[ComfortSettings]"), std::string::npos) << "the entry reads as it was stored";
        ASSERT_EQ(run.plays.size(), 1u);
        EXPECT_TRUE(run.plays[0].won);
        summaries[reduced] = run.out;
    }
    EXPECT_FALSE(summaries[0].empty());
    EXPECT_EQ(summaries[0], summaries[1]);
}

namespace {

// The records of one kind ("clears" or "failures") of the one user in the cloud database file.
nlohmann::json CloudRecords(const std::filesystem::path& data, const char* kind) {
    nlohmann::json tree;
    if (!engine::JsonReader::ReadFile((data / "cloud" / "database.json").string(), tree).ok()) return {};
    if (!tree.contains("users") || tree["users"].size() != 1) return {};
    const nlohmann::json& user = tree["users"].begin().value();
    return user.contains(kind) ? user[kind] : nlohmann::json{};
}

const std::regex kTimestamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");

}  // namespace

// Two launches of `--autoplay --difficulty easy` on one data folder, each playing one game from the
// title back to it, winning and quitting with exit code 0 and its summary as the only line on stdout.
// The first launch plays the opening and, after the results, the ending; the second goes from the title
// straight into the play and from the results back to the title. Every win is kept on the device (the
// clear count, the Easy table, the last result, the distance left) and in the cloud database file.
// Seed 11 wins both launches with a wide margin (about 50 m and 36 m of the 100 m left), so a small change
// in the player's timing does not turn it into a loss. Plays follow every detail of the run (the game
// viewport's size in pixels included), so another seed may lose one of the two launches.
TEST(Autoplay, OneGameOnEasyIsWonAndReportedAndTheFirstRunFlagsHoldAcrossLaunches) {
    testsupport::TempFolder temp("autoplay-easy");
    const std::filesystem::path data = temp / "data";
    const std::string key = StoreKey();
    ASSERT_FALSE(key.empty());
    const std::regex summary(R"(autoplay: won Easy, score (\d+), ([0-9]+\.[0-9]) m left, ([0-9]+\.[0-9]) s\n)");
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        const GameRun run =
            RunTheGame(data, {"--autoplay", "--difficulty", "easy", "--seed", "11", "--frames", "20000"});
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(run.out, match, summary)) << "stdout: " << run.out;
        std::printf("[ autoplay ] launch %d: %s", launch, run.out.c_str());
        std::fflush(stdout);  // not left in the buffer the next launch's child inherits
        const int score = std::stoi(match[1]);
        const float left = std::stof(match[2]);
        EXPECT_GT(left, 0.0f);
        EXPECT_NE(run.log.find("[info] " + run.out.substr(0, run.out.size() - 1)), std::string::npos)
            << "the summary is logged too";
        EXPECT_EQ(run.plays.size(), 1u);
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;

        const bool first = launch == 1;
        const auto logged = [&run](const char* line) { return run.log.find(line) != std::string::npos; };
        EXPECT_EQ(logged("[SaveDifficulty] First time - Loading OP scene"), first);
        EXPECT_EQ(logged("[SaveDifficulty] OP already seen - Skipping to game scene"), !first);
        EXPECT_TRUE(logged("[HighScorePopup] WatchED button visibility")) << "the results are shown";
        EXPECT_EQ(logged("[HighScorePopup] First clear - Loading ED scene"), first);
        EXPECT_EQ(logged("[HighScorePopup] Subsequent clear - Loading Title scene"), !first);
        EXPECT_TRUE(logged("Clear log OK"));

        engine::Keepbox store(data);
        EXPECT_EQ(store.GetInt("hasSeenOP", 0), 1);
        EXPECT_EQ(store.GetInt("hasSeenED", 0), 1);
        EXPECT_EQ(storagetest::DecryptWith(store.GetString("clearCount"), key), std::to_string(launch));
        EXPECT_EQ(storagetest::DecryptWith(store.GetString("lastScore"), key), std::to_string(score));
        EXPECT_EQ(storagetest::DecryptWith(store.GetString("lastDifficulty"), key), "0");
        const float time = std::stof(storagetest::DecryptWith(store.GetString("time"), key));
        EXPECT_NEAR(time, left, 0.051f) << "the distance left at the last boss's fall";
        nlohmann::json table;
        const std::string stored = storagetest::DecryptWith(store.GetString("HighScore_Easy"), key);
        ASSERT_TRUE(engine::JsonReader::Parse(stored, table).ok()) << stored;
        ASSERT_EQ(table["list"].size(), static_cast<std::size_t>(launch)) << stored;
        // The table is best first: the rank kept is where this play's score stands in it.
        const std::string rank = storagetest::DecryptWith(store.GetString("lastRank"), key);
        ASSERT_FALSE(rank.empty());
        EXPECT_EQ(table["list"][std::stoi(rank)]["score"], score) << stored;

        const nlohmann::json clears = CloudRecords(data, "clears");
        ASSERT_EQ(clears.size(), static_cast<std::size_t>(launch)) << "one record more for each win";
        bool found = false;
        for (const auto& [id, record] : clears.items()) {
            EXPECT_EQ(record.size(), 4u) << record;
            EXPECT_TRUE(std::regex_match(record.value("ts", std::string()), kTimestamp)) << record;
            EXPECT_EQ(record["difficulty"], "Easy");
            found = found || (record["score"] == score && record["distance"] == static_cast<int>(time));
        }
        EXPECT_TRUE(found) << "this play's clear record, with the metres left truncated: " << clears;
    }
}

// The game scene started on its own, and nobody touches it: the distance runs out (just before 100 s, as
// WholePlayTest pins to the frame) and the play is lost. 110 s of frames reach past the game-over screen, 8 s
// after the loss. The loss is stored, the failure goes to the cloud database file as a record of the
// default difficulty, Normal, with exactly its time and difficulty, and the run ends with exit code 0.
TEST(UntouchedPlay, IsLostStoredAndSentAsAFailureRecord) {
    testsupport::TempFolder temp("untouched");
    const std::filesystem::path data = temp / "data";
    const char* scene = "Assets/Scenes/Build/Game";
    const GameRun run = RunTheGame(data, {"--scene", scene, "--frames", "6600"});
    ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
    const std::size_t lost =
        run.log.find("[info] プレイヤーの負けです！\n[info] [DistanceManager] gameClear = False\n");
    ASSERT_NE(lost, std::string::npos) << "the loss, then the stored flag read back: " << run.log;
    EXPECT_NE(run.log.find("[info] Failures log OK", lost), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    EXPECT_TRUE(run.plays.empty()) << "no built-in player";

    const std::string key = StoreKey(scene);
    ASSERT_FALSE(key.empty());
    engine::Keepbox store(data);
    EXPECT_EQ(storagetest::DecryptWith(store.GetString("gameClear"), key), "0");
    EXPECT_EQ(store.GetString("clearCount"), "") << "a loss is counted nowhere on the device";

    const nlohmann::json failures = CloudRecords(data, "failures");
    ASSERT_EQ(failures.size(), 1u) << failures;
    const nlohmann::json& record = failures.begin().value();
    EXPECT_EQ(record.size(), 2u) << record;
    EXPECT_TRUE(std::regex_match(record.value("ts", std::string()), kTimestamp)) << record;
    EXPECT_EQ(record.value("difficulty", std::string()), "Normal") << record;
    EXPECT_TRUE(CloudRecords(data, "clears").empty());
    // Written as the game wrote it: compact, its members in their order.
    const std::regex compact(R"(\{"ts":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d","difficulty":"Normal"\})");
    EXPECT_TRUE(std::regex_search(testsupport::ReadFile(data / "cloud" / "database.json"), compact));
}

// A stored language that is no int, in the game as it ships: one warning names it, every screen shows
// language 0, the play goes on to its end (the results used to fail on it and the play never ended), and
// the save holds 0 in its place. A megabyte of it costs one decryption, not one per label per frame.
TEST(Autoplay, AStoredLanguageThatIsNoIntIsReportedOnceAndReplacedAndThePlayEnds) {
    struct Case {
        const char* name;
        std::string stored;
        const char* fault;
    };
    const Case cases[] = {
        {"not Base64", "!!!!", "is not Base64 text"},
        {"a megabyte that does not decrypt", std::string(std::size_t{1024} * 1024, 'A'), "does not decrypt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempFolder temp("autoplay-langid");
        const std::filesystem::path data = temp / "data";
        std::filesystem::create_directories(data);
        const nlohmann::json file = {{"version", 1},
                                     {"entries", {{"langID", {{"type", "string"}, {"value", c.stored}}}}}};
        testsupport::WriteFile(data / "keepbox.json", file.dump());

        const GameRun run =
            RunTheGame(data, {"--autoplay", "--difficulty", "easy", "--seed", "11", "--frames", "20000"});
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        EXPECT_EQ(run.plays.size(), 1u);
        std::istringstream lines(run.log);
        int mentions = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("langID") == std::string::npos) continue;
            ++mentions;
            EXPECT_TRUE(line.starts_with("[warning] [Language] [AESHelper] the entry \"langID\" ")) << line;
            EXPECT_NE(line.find(c.fault), std::string::npos) << line;
            EXPECT_TRUE(line.ends_with("; it counts as 0 and is stored as such")) << line;
        }
        EXPECT_EQ(mentions, 1) << run.log;
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Current language: 日本語"), std::string::npos) << run.log;
        EXPECT_EQ(run.log.find("Invalid langID"), std::string::npos) << run.log;

        engine::Keepbox store(data);
        EXPECT_EQ(storagetest::DecryptWith(store.GetString("langID"), StoreKey()), "0");
    }
}

// 600 frames (10 s) end the run long before the one play --autoplay asks for: the run fails with exit
// code 1 and says why on stderr, and the log, complete to its last line, ends with the same reason.
TEST(Autoplay, ARunThatEndsBeforeItsPlayIsFinishedFails) {
    testsupport::TempFolder temp("autoplay-short");
    const GameRun run = RunTheGame(temp / "data", {"--autoplay", "--frames", "600"});
    EXPECT_TRUE(run.end.exited && run.end.code == 1) << run.end.Describe();
    const std::string reason = "the run ended after 600 frames with 0 of 1 autoplay plays finished";
    EXPECT_NE(run.err.find("earflip: --autoplay: " + reason + " (give it more --frames)\n"), std::string::npos)
        << "stderr: " << run.err;
    EXPECT_EQ(run.out, "") << "no play, no summary";
    EXPECT_TRUE(run.plays.empty());
    const std::string last = "[error] [Engine] exit code 1: " + reason + "\n";
    ASSERT_GE(run.log.size(), last.size()) << run.log;
    EXPECT_EQ(run.log.substr(run.log.size() - last.size()), last) << run.log;
}

namespace {

// The store as a player leaves it after a few plays: English chosen, three clears, the last one's
// distance, Easy chosen, both cutscenes seen; the encrypted values under the start-up scene's key. Every
// localized label reads it each frame.
void SeedAPlayedStore(const std::filesystem::path& data) {
    const std::string key = StoreKey();
    ASSERT_FALSE(key.empty());
    std::filesystem::create_directories(data);
    engine::Keepbox store(data);
    const std::pair<const char*, const char*> values[] = {
        {"langID", "1"}, {"clearCount", "3"}, {"gameClear", "1"}, {"time", "23.5"}, {"difficultyNum", "0"}};
    for (const auto& [name, value] : values) store.SetString(name, storagetest::EncryptWith(value, key));
    store.SetInt("hasSeenOP", 1);
    store.SetInt("hasSeenED", 1);
    ASSERT_TRUE(store.Save());
}

}  // namespace

// Every shipped scene started on its own with --scene, over a played store, runs 10 s without an error
// line: the services the start-up scene carries over (the key manager, the high-score tables, the cloud
// sign-in) are up, once, as when the scene is reached by playing.
TEST(DirectStart, EveryShippedSceneStartedOnItsOwnRunsWithoutAnError) {
    const char* scenes[] = {"First/Boot", "First/Title", "OP", "Game", "GameLegs", "ED"};
    for (const char* name : scenes) {
        SCOPED_TRACE(name);
        testsupport::TempFolder temp("direct-start");
        const std::filesystem::path data = temp / "data";
        SeedAPlayedStore(data);
        const GameRun run =
            RunTheGame(data, {"--scene", std::string("Assets/Scenes/Build/") + name, "--frames", "600"});
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
        const auto count = [&run](const std::string& text) {
            std::size_t n = 0;
            for (std::size_t at = run.log.find(text); at != std::string::npos; at = run.log.find(text, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count("[HighScoreManager] Normal scores loaded: 0, Easy scores loaded: 0"), 1u) << run.log;
        EXPECT_EQ(count("[Engine] starting '"), std::string(name) == "First/Boot" ? 0u : 1u) << run.log;
    }
}

// `--autoplay` on a stage started with --scene: with no title to choose on, the built-in player plays the
// difficulty --difficulty names, else Easy, the first in turn (AutoPlayerTest shows the stage reads that
// choice), plays the stage to its end, presses on to the title and quits with its summary, exit code 0.
TEST(DirectStart, TheBuiltInPlayerPlaysADirectlyStartedStageToItsEnd) {
    const struct {
        const char* scene;
        std::vector<std::string> difficulty;
        const char* name;
    } cases[] = {{"Game", {}, "Easy"},
                 {"GameLegs", {"--difficulty", "normal"}, "Normal"},
                 {"Game", {"--difficulty", "normal"}, "Normal"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.name);
        testsupport::TempFolder temp("direct-autoplay");
        const std::filesystem::path data = temp / "data";
        std::vector<std::string> options = {"--autoplay",
                                            "--seed",
                                            "10",
                                            "--frames",
                                            "20000",
                                            "--scene",
                                            std::string("Assets/Scenes/Build/") + c.scene};
        options.insert(options.end(), c.difficulty.begin(), c.difficulty.end());
        const GameRun run = RunTheGame(data, options);
        ASSERT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.err;
        const std::regex summary(std::string(R"(autoplay: (won|lost) )") + c.name +
                                 R"(, score \d+, [0-9]+\.[0-9] m left, [0-9]+\.[0-9] s\n)");
        EXPECT_TRUE(std::regex_match(run.out, summary)) << "stdout: " << run.out;
        ASSERT_EQ(run.plays.size(), 1u) << run.log;
        EXPECT_EQ(run.plays[0].difficulty, c.name);
        EXPECT_NE(run.log.find(std::string("[AutoPlayer] started in a stage without the title: playing ") + c.name),
                  std::string::npos)
            << run.log;
        EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
    }
}

// The README's own example: a play started with --scene on the game scene, lost, then the game-over
// button, through the ad, to the title. The title works: its decorative rabbits are there (one per
// clear), a difficulty button stores its choice and starts the next play, and no error was logged.
TEST(DirectStart, AfterALostPlayStartedOnTheGameSceneTheTitlesButtonsWork) {
    engine::Application::ClearQuitRequest();
    testsupport::TempFolder temp("direct-title");
    const std::filesystem::path data = temp / "data";
    SeedAPlayedStore(data);
    // Every line the run logs, kept until the test ends however it ends.
    struct Capture {
        std::vector<std::string> lines;
        std::vector<std::string> errors;
        engine::Log::SinkId sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            lines.emplace_back(text);
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        ~Capture() { engine::Log::RemoveSink(sink); }
    } capture;
    const auto logged = [&capture](const std::string& text) {
        return std::find(capture.lines.begin(), capture.lines.end(), text) != capture.lines.end();
    };
    engine::Options options;
    options.headless = true;
    options.windowWidth = 540;
    options.windowHeight = 960;
    options.dataDir = data.string();
    engine::ManualPointerSource pointer;
    {
        engine::Engine engine(options);
        ASSERT_TRUE(engine.StartDisplay());
        ASSERT_TRUE(engine.Boot("Assets/Scenes/Build/Game", kStartUp));
        engine.runtime().GetSystem<engine::UiSystem>().SetPointerSource(&pointer);
        const auto runUntil = [&engine](const std::function<bool()>& done, float seconds) {
            for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !done(); ++frame)
                engine.runtime().RunFrame(1.0f / 60.0f);
            return done();
        };
        const auto scene = [] { return engine::SceneManager::GetActiveScene().name(); };
        // Taps the button every half second (it shows after a fade) until `done` holds.
        const auto tapUntil = [&](const char* name, const std::function<bool()>& done, float seconds) {
            for (int tap = 0; tap < static_cast<int>(seconds * 2.0f) && !done(); ++tap) {
                if (engine::GameObject* button = engine::GameObject::Find(name)) {
                    const engine::Canvas* canvas = button->GetComponentInParent<engine::Canvas>();
                    pointer.Tap(canvas->LocalToScreenPoint(button->transform(), {0.0f, 0.0f}));
                }
                runUntil(done, 0.5f);
            }
            return done();
        };

        ASSERT_EQ(scene(), "Game");
        ASSERT_TRUE(runUntil(
            [] {
                const engine::Ref<game::GameController> play = game::GameController::Instance();
                return play && play->gameState() == game::GameState::GameOver;
            },
            110.0f))
            << "nobody plays: the distance runs out";
        ASSERT_TRUE(tapUntil(
            "GameOverButton", [&] { return logged("[NextScene] Ad closed, loading target scene"); }, 15.0f));
        ASSERT_TRUE(runUntil([&] { return scene() == "Title"; }, 10.0f));
        engine.runtime().RunFrame(1.0f / 60.0f);

        const auto* spawner = engine::FindObjectOfType<game::RandomUsagiSpawner>();
        ASSERT_TRUE(spawner);
        EXPECT_EQ(spawner->spawnCount, 3) << "one rabbit for each of the three clears";
        std::size_t rabbits = 0;
        for (const engine::SpriteRenderer* renderer : engine::FindObjectsOfType<engine::SpriteRenderer>())
            rabbits += renderer->gameObject().name().starts_with("TitleUsagi") ? 1 : 0;
        EXPECT_EQ(rabbits, 3u);

        ASSERT_TRUE(tapUntil(
            "EasyButton", [&] { return scene() == "Game"; }, 5.0f))
            << "the choice starts a play";
        EXPECT_TRUE(logged("難易度を保存しました：0"));
        EXPECT_TRUE(logged("[SaveDifficulty] OP already seen - Skipping to game scene"));
        EXPECT_TRUE(engine.Finish());
    }
    EXPECT_TRUE(capture.errors.empty()) << capture.errors.front();
    engine::Application::ClearQuitRequest();
}
