#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/testing/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

#include "game/eggs/Egg.h"
#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "game/score/ScoreManager.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string_view>
#include <vector>

#include "tests/common/SceneSearch.h"
#include "tests/e2e/ScriptedPlayer.h"

using engine::GameObject;
using engine::Vec2;
using engine::testing::World;
using game::GameController;
using game::GameState;

using testsupport::ScriptedPlayer;

namespace {

// The shipped game scene at 60 frames a second, past its opening: the play has begun.
class WholePlay : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        world.Advance(6.2f);
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);
    }

    World world;
};

}  // namespace

TEST_F(WholePlay, TheRabbitStrikesEggsAndThePlayIsLostWhenTheDistanceRunsOut) {
    ScriptedPlayer player(world);
    const float column = GameObject::Find("BallSpawnPoint")->transform().position().x;
    player.DragRabbitTo(column);
    EXPECT_NEAR(GameObject::Find("Rabbit")->transform().position().x, column, 0.5f);

    // Three flipper hits, then the player stops: the eggs' marks run out before the boss is beaten.
    player.TapUntil([] { return game::ScoreManager::Instance()->GetCurrentScore() >= 3 * 10; }, 30.0f);
    EXPECT_TRUE(player.sawMarkedEgg);
    EXPECT_GE(game::ScoreManager::Instance()->GetCurrentScore(), 3 * 10) << "at least three flipper hits";

    // Nobody beats the boss here: the countdown runs out and the loss presentation follows.
    engine::Ref<game::Boss> boss = engine::FindObjectOfType<game::Boss>();
    engine::Ref<GameObject> bossGroup = GameObject::Find("BossGroup1");
    ASSERT_TRUE(bossGroup);
    auto* distance = engine::FindObjectOfType<game::DistanceManager>();
    world.Advance(distance->currentDistance + 0.5f);
    EXPECT_LE(distance->currentDistance, 0.0f);
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "プレイヤーの負けです！"));
    EXPECT_TRUE(boss && !boss->IsGameClear());
    world.Advance(2.1f);
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::GameOver);
    world.Advance(0.1f);  // the boss acts in its first GameOver frame, after the one that set the state
    // The boss cleared the field and left with its whole group; the spawner has stopped for good.
    EXPECT_FALSE(bossGroup);
    world.Advance(4.0f);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Ball").empty());
    EXPECT_FALSE(game::AESHelper::GetEncryptedBool("gameClear", true));
    world.cloud().WaitForIdle();
    world.Step();
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "Failures log OK"), 1) << world.LogText();
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "Kelvane Auth UID: "), 1);
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

// A player who follows the eggs and keeps tapping: kicked eggs beat the three bosses in turn. Each
// handover clears the field, zooms the camera out and back, and changes the music; the last boss dashes
// at the rabbit. The win freezes the countdown where it stood, stores the clear and that distance, and
// starts the win presentation; the spawner is switched off. Both rows of the difficulty table are won.
TEST(WholePlayWin, KickedEggsBeatTheThreeBossesInTurnAndThePlayIsWon) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        World world;
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        game::AESHelper::SetEncryptedInt("difficultyNum", row);
        world.Advance(6.2f);
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);

        std::vector<engine::Ref<game::Boss>> bosses;
        std::vector<engine::Ref<GameObject>> groups;
        for (const char* name : {"Boss1", "Boss2", "Boss3"}) {
            GameObject* object = testsupport::FindEvenInactive(name);
            ASSERT_TRUE(object) << name;
            bosses.emplace_back(object->GetComponent<game::Boss>());
            groups.emplace_back(&object->transform().parent()->gameObject());
        }
        EXPECT_EQ(bosses[0]->MaxHealth(), row == 0 ? 60 : 100);
        EXPECT_FALSE(groups[1]->activeSelf());
        EXPECT_FALSE(groups[2]->activeSelf());
        engine::Ref<GameObject> firstMusic = testsupport::FindEvenInactive("BGM1");
        engine::Ref<GameObject> secondMusic = testsupport::FindEvenInactive("BGM2");
        engine::Camera* camera = engine::Camera::main();
        const float normalSize = camera->orthographicSize;

        // Watched every frame: when each boss fell, the widest zoom, the music of each stage, whether the
        // last boss dashed.
        std::vector<float> diedAt(3, -1.0f);
        std::vector<bool> seenAlive(3, false);
        float widest = normalSize;
        bool secondStageHadItsMusic = false;
        bool thirdStageHadTheFirstMusic = false;
        bool lastBossDashed = false;
        float clock = 0.0f;
        auto watch = [&] {
            clock += world.deltaTime();
            for (std::size_t i = 0; i < bosses.size(); ++i) {
                if (!bosses[i]) continue;
                // A boss that has not started yet has no health either: only a fall from health counts.
                if (bosses[i]->CurrentHealth() > 0) seenAlive[i] = true;
                if (seenAlive[i] && diedAt[i] < 0.0f && bosses[i]->isDie()) diedAt[i] = clock;
            }
            widest = std::max(widest, camera->orthographicSize);
            if (groups[1]->activeSelf())
                secondStageHadItsMusic =
                    secondStageHadItsMusic || (secondMusic->activeSelf() && !firstMusic->activeSelf());
            if (groups[2]->activeSelf()) {
                thirdStageHadTheFirstMusic =
                    thirdStageHadTheFirstMusic || (firstMusic->activeSelf() && !secondMusic->activeSelf());
                auto* mover = bosses[2]->GetComponent<game::MoveWithinArea>();
                lastBossDashed = lastBossDashed || mover->isAttack;
            }
            return bosses[2]->IsGameClear();
        };

        ScriptedPlayer player(world);
        const float tapped = player.ChaseAndTapUntil(watch, 120.0f);
        ASSERT_TRUE(bosses[2]->IsGameClear())
            << "health left " << bosses[0]->CurrentHealth() << ", " << bosses[1]->CurrentHealth() << ", "
            << bosses[2]->CurrentHealth() << "; the distance is "
            << engine::FindObjectOfType<game::DistanceManager>()->currentDistance;
        std::printf("[ won row %d ] bosses fell %.1f s, %.1f s and %.1f s after the opening (%.1f s tapped)\n", row,
                    diedAt[0], diedAt[1], diedAt[2], tapped);
        EXPECT_LT(diedAt[0], diedAt[1]);
        EXPECT_LT(diedAt[1], diedAt[2]);
        EXPECT_GT(diedAt[0], 0.0f);
        EXPECT_GT(widest, normalSize + 1.0f) << "the handovers zoom the camera out";
        EXPECT_FLOAT_EQ(camera->orthographicSize, normalSize) << "and back in";
        EXPECT_TRUE(secondStageHadItsMusic);
        EXPECT_TRUE(thirdStageHadTheFirstMusic);
        EXPECT_TRUE(lastBossDashed);

        auto* distance = engine::FindObjectOfType<game::DistanceManager>();
        const float atDeath = distance->currentDistance;
        EXPECT_GT(atDeath, 0.0f);
        EXPECT_EQ(GameController::Instance()->gameState(), GameState::Ending);
        EXPECT_TRUE(game::AESHelper::GetEncryptedBool("gameClear", false));
        EXPECT_FLOAT_EQ(game::AESHelper::GetEncryptedFloat("time", 0.0f), atDeath);
        EXPECT_FALSE(GameObject::Find("BallGenerator")) << "the spawn points are switched off";

        world.cloud().WaitForIdle();
        world.Advance(3.0f);
        EXPECT_FLOAT_EQ(distance->currentDistance, atDeath);
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "Boss has died."), 3);
        // The win is recorded once: the clear count, the table and the clear log of the signed-in user.
        EXPECT_EQ(game::AESHelper::GetEncryptedInt("clearCount", 0), 1);
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "Clear log OK"), 1) << world.LogText();
        EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
    }
}

// Nobody touches the play. The distance counts down from the scene's first frame, the opening included
// (the play's Main state starts about 6 s in), one metre per second; while the rabbit is in its damage
// time it counts 1.5 times as fast, the fallSpeed of the Easy row that a scene started without a stored
// difficulty reads. (An untouched rabbit is still hit once by a falling egg, so the loss comes about half
// a second before 100 s.) The loss comes in the frame in which the counted time reaches 100 s, and before
// 101 s of game time. The game-over screen shows 7 s after the loss and takes input from 8 s.
TEST(WholePlayLoss, UntouchedTheDistanceRunsOutAfterOneHundredCountedSecondsAndTheGameOverScreenFollows) {
    World world;
    world.SetDeltaTime(1.0f / 60.0f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step();
    auto* distance = engine::FindObjectOfType<game::DistanceManager>();
    auto* damage = engine::FindObjectOfType<game::PlayerDamageController>();
    ASSERT_TRUE(distance && damage);
    EXPECT_FLOAT_EQ(distance->currentDistance, 100.0f - 1.0f / 60.0f) << "the first frame counts";
    // The time counted so far in half frames: two for a plain frame, three for one in damage time.
    const auto halfFrames = [&damage] { return damage->IsDamageTime() ? 3 : 2; };
    int counted = halfFrames();
    int frame = 1;
    int mainFrom = 0;
    int countedBefore = 0;
    while (distance->currentDistance > 0.0f && frame < 101 * 60) {
        countedBefore = counted;
        world.Step();
        ++frame;
        counted += halfFrames();
        if (mainFrom == 0 && GameController::Instance()->gameState() == GameState::Main) mainFrom = frame;
    }
    std::printf("[ untouched ] lost after %d frames, %d of them in damage time\n", frame, counted - 2 * frame);
    EXPECT_LT(countedBefore, 2 * 100 * 60) << "not lost before 100 s were counted";
    EXPECT_GE(counted, 2 * 100 * 60) << "lost once they were";
    EXPECT_LT(frame, 101 * 60) << "before 101 s of game time";
    EXPECT_GT(mainFrom, 5 * 60) << "the opening's seconds count too";
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "プレイヤーの負けです！")) << "in the frame it ran out";
    EXPECT_FALSE(game::AESHelper::GetEncryptedBool("gameClear", true));

    engine::Ref<engine::CanvasGroup> screen = GameObject::Find("GameOverCanvas")->GetComponent<engine::CanvasGroup>();
    engine::Ref<engine::Image> button = GameObject::Find("GameOverButton")->GetComponent<engine::Image>();
    ASSERT_TRUE(screen && button);
    world.Step(7 * 60 - 6);
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::GameOver);
    EXPECT_FLOAT_EQ(screen->alpha(), 0.0f) << "hidden at 6.9 s";
    world.Step(12);
    EXPECT_FLOAT_EQ(screen->alpha(), 1.0f) << "shown at 7.1 s";
    EXPECT_FALSE(screen->blocksRaycasts);
    EXPECT_FALSE(button->enabled());
    world.Step(60 - 12);
    EXPECT_FALSE(screen->blocksRaycasts) << "no input at 7.9 s";
    world.Step(12);
    EXPECT_TRUE(screen->blocksRaycasts) << "input from 8 s";
    EXPECT_TRUE(button->enabled());
    world.cloud().WaitForIdle();
    world.Step();
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Info, "Failures log OK"), 1) << world.LogText();
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
