#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/BossSpriteSwitcher.h"
#include "game/enemies/HpColorController.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::AESHelper;
using game::Boss;
using game::GameState;

namespace {

/// A field with a controller, a countdown (not running unless a test says so) and the objects a boss
/// touches: a stage group at (1, 2) holding the boss, a field object tagged "Chicken", a ball, a spawn
/// point tagged "BallPoint" and an inactive transition object. `bossSettings` goes into the boss's
/// component; `extra` adds objects.
class Stage {
public:
    explicit Stage(const std::string& bossSettings, const std::string& extra = "", float dt = 0.0625f) {
        world.SetDeltaTime(dt);
        ok = world.LoadSceneText(R"({"gravity": [0, 0], "objects": [
          {"id": "keys", "name": "EncryptionKeyManager", "components": [{"type": "EncryptionKeyManager"}]},
          {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
          {"id": "distance", "name": "DistanceManager", "components": [
            {"type": "DistanceManager", "startingDistance": 100}]},
          {"id": "chicken", "name": "Chicken", "tag": "Chicken"},
          {"id": "ball", "name": "Ball", "tag": "Ball"},
          {"id": "point", "name": "BallPoint", "tag": "BallPoint"},
          {"id": "transition", "name": "Transition", "active": false},
          {"id": "group", "name": "BossGroup", "transform": {"position": [1, 2, 0]}, "children": [
            {"id": "boss", "name": "Boss", "transform": {"position": [0.5, 0.25, 0]}, "components": [
              {"type": "Boss", "distanceManager": {"ref": "distance", "component": "DistanceManager"},
               "transitionObject": {"ref": "transition"})" +
                                 bossSettings + R"(}]}]})" + extra + R"(
        ]})");
        if (!ok) return;
        group = GameObject::Find("BossGroup");
        boss = group->transform().GetChild(0)->gameObject().GetComponent<Boss>();
        bossObject = &boss->gameObject();
        distance = engine::FindObjectOfType<game::DistanceManager>();
        transition = boss->transitionObject;
    }

    GameState State() const { return game::GameController::Instance()->gameState(); }
    void SetState(const char* state) {
        ASSERT_EQ(
            engine::ComponentRegistry::Instance().WriteField(*game::GameController::Instance(), "_gameState", state),
            "");
    }

    World world;
    bool ok = false;
    engine::Ref<GameObject> group;
    engine::Ref<GameObject> bossObject;
    Boss* boss = nullptr;
    game::DistanceManager* distance = nullptr;
    engine::Ref<GameObject> transition;
};

}  // namespace

// A hit of 10 on 25, 15 and 5 health leaves 15, 5 and exactly 0; the death is the last boss's win, and
// later hits neither change the health nor die again.
TEST(Boss, HealthStopsAtZeroAndTheLastBossDiesOnce) {
    Stage stage(R"(, "maxHealth": 25)");
    ASSERT_TRUE(stage.ok) << stage.world.LogText();
    AESHelper::SetEncryptedBool("gameClear", true);
    stage.world.Step(1);
    EXPECT_FALSE(AESHelper::GetEncryptedBool("gameClear", true));  // a starting boss clears the flag
    EXPECT_EQ(stage.boss->CurrentHealth(), 25);
    EXPECT_FALSE(stage.boss->isDie());

    stage.boss->TakeDamage(10);
    EXPECT_EQ(stage.boss->CurrentHealth(), 15);
    EXPECT_FLOAT_EQ(stage.boss->GetCurrentHealthPercentage(), 0.6f);
    stage.boss->TakeDamage(10);
    EXPECT_EQ(stage.boss->CurrentHealth(), 5);
    EXPECT_FALSE(stage.boss->IsGameClear());
    stage.boss->TakeDamage(10);
    EXPECT_EQ(stage.boss->CurrentHealth(), 0);
    EXPECT_TRUE(stage.boss->isDie());
    EXPECT_TRUE(stage.boss->IsGameClear());
    EXPECT_TRUE(AESHelper::GetEncryptedBool("gameClear", false));
    EXPECT_EQ(stage.State(), GameState::Ending);

    stage.world.Step(4);
    AESHelper::SetEncryptedFloat("time", -1.0f);
    stage.boss->TakeDamage(10);
    stage.boss->TakeDamage(0);
    stage.world.Step(1);
    EXPECT_EQ(stage.boss->CurrentHealth(), 0);
    EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "Boss has died."), 1) << stage.world.LogText();
    EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "撃破タイム: "), 1);
    EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), -1.0f);  // not written again
}

// Physics runs before the frame's starts, so an egg already in the hit area at load lands its hit on a
// boss whose health is not set yet: it must not count as a death.
TEST(Boss, AHitBeforeTheBossStartsDoesNothing) {
    Stage stage(R"(, "maxHealth": 25)");
    ASSERT_TRUE(stage.ok) << stage.world.LogText();
    stage.boss->TakeDamage(10);
    EXPECT_FALSE(stage.boss->IsGameClear());
    stage.world.Step(1);
    EXPECT_EQ(stage.boss->CurrentHealth(), 25);
    EXPECT_FALSE(stage.boss->IsGameClear());
    EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "Boss has died."), 0);
    stage.boss->TakeDamage(10);
    EXPECT_EQ(stage.boss->CurrentHealth(), 15);
}

// The shipped table: bossHP 60 on row 0 (Easy), 100 on row 1 (Normal); the scene's 25 is replaced.
TEST(Boss, FullHealthComesFromTheStoredDifficultysRow) {
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        Stage stage(R"(, "maxHealth": 25, "isReadHealthFromDifficulty": true,
                       "difficulityParam": {"asset": "Data/DifficultyParams"})");
        ASSERT_TRUE(stage.ok) << stage.world.LogText();
        AESHelper::SetEncryptedInt("difficultyNum", row);
        stage.world.Step(1);
        const int expected = row == 0 ? 60 : 100;
        EXPECT_EQ(stage.boss->MaxHealth(), expected);
        EXPECT_EQ(stage.boss->CurrentHealth(), expected);
    }
    Stage plain(R"(, "maxHealth": 25, "difficulityParam": {"asset": "Data/DifficultyParams"})");
    ASSERT_TRUE(plain.ok) << plain.world.LogText();
    plain.world.Step(1);
    EXPECT_EQ(plain.boss->MaxHealth(), 25);
}

// The first boss dies at 80 m and hands over; the last dies at 42.5 m: "time" holds 42.5 and the
// countdown stops there.
TEST(Boss, TheClearTimeIsTheLastBossesAndTheCountdownFreezes) {
    Stage stage(R"(, "maxHealth": 10, "nextBoss": {"ref": "group2"}, "isSetPos": false)",
                R"(,
          {"id": "group2", "name": "BossGroup2", "children": [
            {"id": "boss2", "name": "Boss2", "components": [
              {"type": "Boss", "maxHealth": 10,
               "distanceManager": {"ref": "distance", "component": "DistanceManager"}}]}]})");
    ASSERT_TRUE(stage.ok) << stage.world.LogText();
    stage.distance->isTimeCount = true;
    stage.world.Step(1);
    engine::Ref<GameObject> second = stage.boss->nextBoss;
    EXPECT_FALSE(second->activeSelf());

    stage.distance->currentDistance = 80.0f;
    stage.boss->TakeDamage(10);
    EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), 80.0f);
    EXPECT_TRUE(stage.distance->isTimeCount);
    EXPECT_FALSE(AESHelper::GetEncryptedBool("gameClear", true));
    stage.world.Step(1);  // the second boss starts now, and stores "gameClear" false again
    Boss* last = second->transform().GetChild(0)->gameObject().GetComponent<Boss>();
    ASSERT_EQ(last->CurrentHealth(), 10);

    stage.distance->currentDistance = 42.5f;
    last->TakeDamage(10);
    EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), 42.5f);
    EXPECT_TRUE(AESHelper::GetEncryptedBool("gameClear", false));
    EXPECT_FALSE(stage.distance->isTimeCount);
    EXPECT_TRUE(stage.world.HasLog(LogLevel::Info, "撃破タイム: 80")) << stage.world.LogText();
    EXPECT_TRUE(stage.world.HasLog(LogLevel::Info, "撃破タイム: 42.5")) << stage.world.LogText();
    stage.world.Step(8);
    EXPECT_FLOAT_EQ(stage.distance->currentDistance, 42.5f);
}

// The distance ran out first: the loss is under way, and the last boss's fall in the two seconds before
// the game-over screen records no win; with a metre left it still does.
TEST(Boss, TheLastBossFallingAfterTheDistanceRanOutIsNoWin) {
    for (const float left : {0.0f, 1.0f}) {
        SCOPED_TRACE(left);
        Stage stage(R"(, "maxHealth": 10)");
        ASSERT_TRUE(stage.ok) << stage.world.LogText();
        stage.world.Step(1);
        AESHelper::SetEncryptedFloat("time", 77.0f);
        stage.distance->currentDistance = left;
        stage.boss->TakeDamage(10);
        stage.boss->TakeDamage(10);
        const bool won = left > 0.0f;
        EXPECT_EQ(stage.boss->IsGameClear(), won);
        EXPECT_EQ(AESHelper::GetEncryptedBool("gameClear", false), won);
        EXPECT_EQ(stage.State() == GameState::Ending, won);
        EXPECT_FLOAT_EQ(AESHelper::GetEncryptedFloat("time", 0.0f), won ? left : 77.0f);
        EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "Boss has died."), won ? 1 : 0);
        EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "fell after the play had ended"), won ? 0 : 1)
            << stage.world.LogText();
    }
}

// Nor does an earlier boss falling then bring the next one on: its entrance would take the play back.
TEST(Boss, AnEarlierBossFallingAfterTheDistanceRanOutBringsNoNextBoss) {
    for (const float left : {0.0f, 1.0f}) {
        SCOPED_TRACE(left);
        Stage stage(R"(, "maxHealth": 10, "nextBoss": {"ref": "next"})",
                    R"(, {"id": "next", "name": "Next", "transform": {"position": [-3, 4, 0]}})");
        ASSERT_TRUE(stage.ok) << stage.world.LogText();
        stage.world.Step(1);
        engine::Ref<GameObject> next = stage.boss->nextBoss;
        stage.distance->currentDistance = left;
        stage.boss->TakeDamage(10);
        EXPECT_EQ(next->activeSelf(), left > 0.0f);
        EXPECT_EQ(stage.group->activeSelf(), left <= 0.0f);
        EXPECT_EQ(stage.world.CountLogs(LogLevel::Info, "fell after the play had ended"), left > 0.0f ? 0 : 1);
    }
}

// The group sits at (1, 2); the next boss's object waits at (-3, 4) and is switched off at start.
TEST(Boss, ANonFinalBossHandsOverToTheNextBossInTheFrameItDies) {
    struct Case {
        const char* setPos;
        engine::Vec3 expected;
    };
    for (const Case& c : {Case{"true", {1.5f, 1.0f, 0.0f}}, Case{"false", {-3.0f, 4.0f, 0.0f}}}) {
        SCOPED_TRACE(c.setPos);
        Stage stage(std::string(R"(, "maxHealth": 10, "nextBoss": {"ref": "next"}, "offset": [0.5, -1, 0],
                                   "isSetPos": )") +
                        c.setPos,
                    R"(, {"id": "next", "name": "Next", "transform": {"position": [-3, 4, 0]}})");
        ASSERT_TRUE(stage.ok) << stage.world.LogText();
        stage.distance->isTimeCount = true;
        stage.world.Step(1);
        engine::Ref<GameObject> next = stage.boss->nextBoss;
        EXPECT_FALSE(next->activeSelf());

        stage.boss->TakeDamage(9);
        EXPECT_FALSE(next->activeSelf());
        EXPECT_TRUE(stage.group->activeSelf());
        stage.boss->TakeDamage(1);
        EXPECT_TRUE(next->activeSelf());
        const engine::Vec3 at = next->transform().position();
        EXPECT_FLOAT_EQ(at.x, c.expected.x);
        EXPECT_FLOAT_EQ(at.y, c.expected.y);
        EXPECT_FALSE(stage.group->activeSelf());
        EXPECT_FALSE(stage.boss->IsGameClear());
        EXPECT_TRUE(stage.distance->isTimeCount);
        EXPECT_TRUE(stage.transition && !stage.transition->activeSelf());
        stage.world.Step(1);
        EXPECT_NE(stage.State(), GameState::Ending);
        EXPECT_TRUE(GameObject::FindWithTag("Chicken"));
        EXPECT_TRUE(GameObject::FindWithTag("BallPoint"));
    }
}

TEST(Boss, TheFirstGameOverFrameClearsTheFieldAndTheBossesWholeHierarchy) {
    Stage stage("");
    ASSERT_TRUE(stage.ok) << stage.world.LogText();
    stage.world.Step(2);
    stage.SetState("Main");
    stage.world.Step(1);
    EXPECT_TRUE(GameObject::FindWithTag("Chicken"));
    EXPECT_TRUE(GameObject::FindWithTag("Ball"));
    EXPECT_TRUE(stage.group);

    stage.SetState("GameOver");
    stage.world.Step(1);
    EXPECT_FALSE(GameObject::FindWithTag("Chicken"));
    EXPECT_FALSE(GameObject::FindWithTag("Ball"));
    EXPECT_FALSE(stage.bossObject);
    EXPECT_FALSE(stage.group);
    EXPECT_TRUE(GameObject::FindWithTag("BallPoint"));  // only the two tags and the boss go
    EXPECT_TRUE(GameObject::Find("DistanceManager"));
}

// With frames of 1/16 s and the death at t = 0 (between frames): the shake counts its 0.5 s from the
// death's own step, so it ends at t = 0.5 with the boss put back, and the exit goes on a frame or two
// later (t = 0.5625 to 0.625). From there: a rise to local y 12 over 1 s, 2 s until the boss shrinks to
// 0.3 and sinks to -8 over 5 s, and the transition object at the end. Each mark is checked just before
// the earliest and just after the latest frame it may fall in.
TEST(Boss, TheLastBossesExitShakesRisesFallsAndThenOpensTheTransition) {
    Stage stage(R"(, "maxHealth": 10)");
    ASSERT_TRUE(stage.ok) << stage.world.LogText();
    stage.world.Step(2);
    stage.SetState("Main");
    engine::Transform& body = stage.boss->transform();
    const engine::Vec3 start = body.position();  // (1.5, 2.25): the group's (1, 2) plus (0.5, 0.25)

    stage.boss->TakeDamage(10);
    EXPECT_EQ(stage.State(), GameState::Ending);  // the win presentation starts with the death
    EXPECT_FALSE(GameObject::FindWithTag("BallPoint"));
    stage.world.Step(1);
    EXPECT_FALSE(GameObject::FindWithTag("Chicken"));
    EXPECT_TRUE(GameObject::FindWithTag("Ball"));  // balls stay for the exit

    bool moved = false;
    for (int frame = 2; frame <= 7; ++frame) {  // up to t = 0.4375 s: shaking about the start
        const engine::Vec3 p = body.position();
        EXPECT_LE(std::fabs(p.x - start.x), 0.1f + 1e-5f);
        EXPECT_LE(std::fabs(p.y - start.y), 0.1f + 1e-5f);
        moved = moved || p.x != start.x || p.y != start.y;
        stage.world.Step(1);
    }
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(body.localScale().x, 1.0f);

    stage.world.Step(4);  // t = 0.6875: the rise has begun, from the start
    EXPECT_FLOAT_EQ(body.position().x, start.x);
    EXPECT_GT(body.localPosition().y, 0.25f);
    EXPECT_LT(body.localPosition().y, 12.0f);
    EXPECT_NE(body.rotationZ(), 0.0f);  // spinning

    stage.world.Step(16);  // t = 1.6875: more than 1 s of rise
    EXPECT_FLOAT_EQ(body.localPosition().y, 12.0f);
    stage.world.Step(13);  // t = 2.5: not yet 2 s after the rise began
    EXPECT_FLOAT_EQ(body.localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(body.localPosition().y, 12.0f);
    stage.world.Step(3);  // t = 2.6875: falling, small
    EXPECT_FLOAT_EQ(body.localScale().x, 0.3f);
    EXPECT_LT(body.localPosition().y, 12.0f);

    stage.world.Step(76);  // t = 7.4375: the fall, which writes its end one frame early, is not there yet
    EXPECT_GT(body.localPosition().y, -8.0f);
    EXPECT_FALSE(stage.transition->activeSelf());
    stage.world.Step(1);  // t = 7.5: nor is the 5 s wait over
    EXPECT_FALSE(stage.transition->activeSelf());
    stage.world.Step(3);  // t = 7.6875
    EXPECT_FLOAT_EQ(body.localPosition().y, -8.0f);
    EXPECT_TRUE(stage.transition->activeSelf());
    const float spin = body.rotationZ();
    stage.world.Step(2);
    EXPECT_NE(body.rotationZ(), spin);  // the spin never stops
}
