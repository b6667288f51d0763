#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/TempFolder.h"

using engine::Keepbox;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::GameController;
using game::GameState;

namespace {

// Runs the win presentation on itself, as the last boss does.
class LastBoss : public engine::Component {};

// The shipped game scene with the player's store on disk, at a frame time that sums exactly (0.125 s).
class PlayEndSave : public ::testing::Test {
protected:
    void SetUp() override {
        Keepbox::SetCurrent(&store);
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    }

    GameController& controller() { return *GameController::Instance(); }
    bool Saved() const { return std::filesystem::exists(store.FilePath()); }

    // The entries a new start of the game would read back, decoded as the game decodes them.
    struct OnDisk {
        std::int32_t difficulty;
        bool cleared;
    };
    OnDisk ReadBack() {
        Keepbox reopened(temp.path());
        Keepbox::SetCurrent(&reopened);
        OnDisk found{AESHelper::GetEncryptedInt("difficultyNum", -1), AESHelper::GetEncryptedBool("gameClear", true)};
        Keepbox::SetCurrent(&store);
        return found;
    }

    testsupport::TempFolder temp{"play-end"};
    World world;
    // After the world, which installs its own store: this one replaces it, and goes first.
    Keepbox store{temp.path()};
};

}  // namespace

TEST_F(PlayEndSave, ALostPlayIsOnDiskAsTheGameOverPresentationBegins) {
    AESHelper::SetEncryptedInt("difficultyNum", 1);  // Normal
    // The opening, the play, and the distance running out in frame 800.
    world.Step(800);
    ASSERT_TRUE(world.HasLog(LogLevel::Info, "プレイヤーの負けです！"));
    world.Step(15);
    ASSERT_EQ(controller().gameState(), GameState::Main);
    EXPECT_FALSE(Saved());
    world.Step(1);
    ASSERT_EQ(controller().gameState(), GameState::GameOver);
    ASSERT_TRUE(Saved());
    const OnDisk found = ReadBack();
    EXPECT_EQ(found.difficulty, 1);
    EXPECT_FALSE(found.cleared);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST_F(PlayEndSave, AWonPlayIsOnDiskAsTheEndingBegins) {
    world.Step(49);
    ASSERT_EQ(controller().gameState(), GameState::Main);
    AESHelper::SetEncryptedInt("difficultyNum", 0);  // Easy, chosen during the play
    EXPECT_FALSE(Saved());
    auto& boss = world.CreateObject("boss").AddComponent<LastBoss>();
    boss.StartSequence(controller().EndingAnimation());
    ASSERT_EQ(controller().gameState(), GameState::Ending);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(ReadBack().difficulty, 0);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}
