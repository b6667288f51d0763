#include "engine/cloud/Kelvane.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/score/HighScoreManager.h"
#include "game/score/ScoreManager.h"
#include "online/KelvaneInit.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>
#include <string_view>
#include <unistd.h>

#include "tests/common/ChildProcess.h"
#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::Difficulty;

namespace {

// The shipped game scene over a real data folder (store and cloud on disk), signed in, into the play;
// then the first boss is made the last and dies with a score of 640 and 21.5 m left. False when the
// scene does not load or the boss does not win.
class OnDiskWin {
public:
    explicit OnDiskWin(const std::filesystem::path& folder)
        : store_(folder), kelvane_(engine::cloud::KelvaneOptions{folder, nullptr}) {
        // After the world, which installs its own store and cloud: these replace them.
        engine::Keepbox::SetCurrent(&store_);
        engine::cloud::Kelvane::SetCurrent(&kelvane_);
    }

    bool Win() {
        world.SetDeltaTime(0.125f);
        if (!world.LoadScene("Assets/Scenes/Build/Game")) return false;
        AESHelper::SetEncryptedInt("difficultyNum", 0);
        testsupport::SettleCloud(world, 49);
        auto* boss = testsupport::FindEvenInactive("Boss1")->GetComponent<game::Boss>();
        boss->nextBoss = {};  // one kill wins
        boss->GetComponent<game::MoveWithinArea>()->isAttack = false;
        game::ScoreManager::Instance()->currentScore = 640;
        engine::FindObjectOfType<game::DistanceManager>()->currentDistance = 21.5f;
        boss->TakeDamage(1'000'000);
        return boss->IsGameClear();
    }

    World world;

private:
    engine::Keepbox store_;
    engine::cloud::Kelvane kelvane_;
};

// In a child process: the win, and the process is killed at once, before another frame and before any
// save at quit. The exit codes say where a child that was not killed stopped.
void WinAndGetKilled(const std::filesystem::path& folder) {
    OnDiskWin play(folder);
    if (!play.Win()) ::_exit(4);
    std::raise(SIGKILL);
    ::_exit(5);
}

}  // namespace

TEST(WinSurvivesAKill, EverythingAWinStoresIsOnDiskTheMomentTheLastBossDies) {
    testsupport::TempFolder folder{"win-kill"};
    const testsupport::ChildEnd end = testsupport::RunInChild([&] { WinAndGetKilled(folder.path()); });
    ASSERT_FALSE(end.exited) << end.Describe();
    ASSERT_EQ(end.code, SIGKILL) << end.Describe();

    // The next start of the game on that folder.
    World world;
    engine::Keepbox store(folder.path());
    engine::Keepbox::SetCurrent(&store);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
      {"id": "scores", "name": "HighScoreManager", "components": [{"type": "HighScoreManager"}]}]})"))
        << world.LogText();
    world.Step();
    EXPECT_EQ(AESHelper::GetEncryptedInt("clearCount", -1), 1);
    EXPECT_EQ(AESHelper::GetEncryptedInt("lastScore", -1), 640);
    EXPECT_EQ(AESHelper::GetEncryptedInt("lastDifficulty", -1), 0);
    EXPECT_EQ(AESHelper::GetEncryptedInt("lastRank", -1), 0);
    EXPECT_TRUE(AESHelper::GetEncryptedBool("gameClear", false));
    EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("time", -1.0f), 21.5f);
    const auto easy = game::HighScoreManager::Instance()->GetHighScores(Difficulty::Easy);
    ASSERT_EQ(easy.size(), 1u);
    EXPECT_EQ(easy[0]->score, 640);
    EXPECT_TRUE(game::HighScoreManager::Instance()->GetHighScores(Difficulty::Normal).empty());
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

// Once the clear log has landed, the database file holds it under users/<uid>/clears/<key> as the
// record, its members in field order; the distance is truncated toward zero.
TEST(WinSurvivesAKill, TheClearLogOfTheWinIsInTheDatabaseFileInFieldOrder) {
    testsupport::TempFolder folder{"win-log"};
    std::string uid;
    {
        OnDiskWin play(folder.path());
        ASSERT_TRUE(play.Win()) << play.world.LogText();
        for (int i = 0; i < 40 && !play.world.HasLog(LogLevel::Info, "Clear log OK"); ++i)
            testsupport::SettleCloud(play.world, 1);
        ASSERT_TRUE(play.world.HasLog(LogLevel::Info, "Clear log OK")) << play.world.LogText();
        uid = game::KelvaneInit::Instance()->UserId();
    }
    nlohmann::ordered_json database;
    ASSERT_TRUE(engine::JsonReader::ReadFile(folder.path() / "cloud" / "database.json", database).ok());
    const auto& clears = database["users"][uid]["clears"];
    ASSERT_EQ(clears.size(), 1u) << database.dump();
    EXPECT_EQ(clears.begin().key().size(), 20u);
    const std::string record = clears.begin().value().dump();
    EXPECT_TRUE(std::regex_match(
        record,
        std::regex(R"(\{"ts":"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d","difficulty":"Easy","score":640,"distance":21\})")))
        << record;
}
