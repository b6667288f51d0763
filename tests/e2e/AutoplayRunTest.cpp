#include "engine/app/Engine.h"
#include "engine/core/JsonReader.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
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
    std::vector<PlayEnd> plays;
};

// The game as the executable starts it (the start-up scene, the options on the command line), in a
// child process so that its globals stay its own, with its log read back from the data folder.
GameRun RunTheGame(const std::filesystem::path& data, const std::string& seed, const std::string& frames) {
    GameRun run;
    run.end = testsupport::RunInChild([&] {
        const std::string dir = data.string();
        const char* argv[] = {"earflip",  "--headless",   "--autoplay", "--seed",   seed.c_str(),
                              "--frames", frames.c_str(), "--data-dir", dir.c_str()};
        ::_exit(engine::Engine::Main(9, argv, kStartUp));
    });
    run.log = testsupport::ReadFile(data / "logs" / "earflip.log");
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

// The encryption key the start-up scene hands the store.
std::string StoreKey() {
    nlohmann::json scene;
    if (!engine::JsonReader::ReadFile(std::string(EARFLIP_TEST_DIR) + "/../assets/Scenes/Build/First/Boot.scene.json",
                                      scene)
             .ok())
        return "";
    for (const auto& object : scene["objects"]) {
        for (const auto& component : object["components"]) {
            if (component["type"] == "EncryptionKeyManager") return component["encryptionKey"];
        }
    }
    return "";
}

}  // namespace

// The built-in player goes round title, opening, play and end screens unattended. Over four plays of
// seed 3 (Easy, Normal, Easy, Normal) it wins Easy and loses at least one Normal play; each win has
// beaten the three bosses, and the store keeps the clears and the high-score table of Easy.
TEST(Autoplay, TheBuiltInPlayerWinsAndLosesPlaysFromTheTitleOnItsOwn) {
    testsupport::TempFolder temp("autoplay");
    const GameRun run = RunTheGame(temp / "data", "3", "26000");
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
TEST(Autoplay, TheSameSeedPlaysTheSameGame) {
    testsupport::TempFolder temp("autoplay-again");
    const GameRun first = RunTheGame(temp / "first", "5", "16000");
    const GameRun second = RunTheGame(temp / "second", "5", "16000");
    ASSERT_TRUE(first.end.Clean() && second.end.Clean());
    ASSERT_GE(first.plays.size(), 2u);
    ASSERT_EQ(first.plays.size(), second.plays.size());
    for (std::size_t i = 0; i < first.plays.size(); ++i) {
        EXPECT_EQ(first.plays[i].won, second.plays[i].won);
        EXPECT_FLOAT_EQ(first.plays[i].seconds, second.plays[i].seconds);
    }
}
