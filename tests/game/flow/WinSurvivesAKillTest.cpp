#include "engine/cloud/Kelvane.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/score/HighScoreManager.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string_view>
#include <unistd.h>

#include "tests/common/ChildProcess.h"
#include "tests/common/TempFolder.h"
#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::Difficulty;

namespace {

engine::GameObject* FindEvenInactive(std::string_view name) {
    for (const auto& object : engine::Runtime::Current().activeScene().objects()) {
        if (object->name() == name) return object.get();
    }
    return nullptr;
}

// In a child process over a real data folder: the shipped game scene, signed in, into the play; the
// last boss dies (score 640, 21.5 m left) and the process is killed at once, before another frame and
// before any save at quit. The exit codes say where a child that was not killed stopped.
void WinAndGetKilled(const std::filesystem::path& folder) {
    World world;
    // After the world, which installs its own store and cloud: these replace them.
    engine::Keepbox store(folder);
    engine::Keepbox::SetCurrent(&store);
    engine::cloud::Kelvane kelvane(engine::cloud::KelvaneOptions{folder, nullptr});
    engine::cloud::Kelvane::SetCurrent(&kelvane);
    world.SetDeltaTime(0.125f);
    if (!world.LoadScene("Assets/Scenes/Build/Game")) ::_exit(3);
    AESHelper::SetEncryptedInt("difficultyNum", 0);
    testsupport::SettleCloud(world, 49);
    auto* boss = FindEvenInactive("Boss1")->GetComponent<game::Boss>();
    boss->nextBoss = {};  // one kill wins
    boss->GetComponent<game::MoveWithinArea>()->isAttack = false;
    game::ScoreManager::Instance()->currentScore = 640;
    engine::FindObjectOfType<game::DistanceManager>()->currentDistance = 21.5f;
    boss->TakeDamage(1'000'000);
    if (!boss->IsGameClear()) ::_exit(4);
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
