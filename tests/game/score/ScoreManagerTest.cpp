/*
 * Drives ScoreManager with enemy and flipper hits and checks the score, the combo count and the
 * sliding combo display. Most tests use the real Game scene; the others need only the static
 * multiplier or two bare managers. Time moves only through Step, so frame counts decide whether a
 * combo is still running.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "game/score/ScoreManager.h"

#include <gtest/gtest.h>

#include <climits>

using engine::GameObject;
using engine::testing::World;
using game::ScoreManager;

namespace {

class Score : public ::testing::Test {
protected:
    void SetUp() override {
        // 0.125 is exact in binary, so eight frames are exactly 1 s.
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        world.Step(1);
        score = ScoreManager::Instance().Get();
        ASSERT_NE(score, nullptr);
    }
    // The container starts at -800 in the scene, slides in from -900 towards -200 and rests at
    // -900 once it has slid out.
    float ComboX() { return score->comboContainer->localPosition().x; }
    World world;
    ScoreManager* score = nullptr;
};

}  // namespace

TEST(ScoreMultiplier, DoublesUpTo256) {
    // The multiplier is 2 to the power of count - 1, so 9 gives 256 and larger counts stay there.
    // Counts of 1 or less give 1.
    const std::pair<int, int> cases[] = {{-3, 1},  {0, 1},   {1, 1},    {2, 2},    {3, 4},
                                         {8, 128}, {9, 256}, {10, 256}, {40, 256}, {INT_MAX, 256}};
    for (auto [count, multiplier] : cases) EXPECT_EQ(ScoreManager::ComboMultiplier(count), multiplier) << count;
}

TEST_F(Score, EnemyHitsDoubleWithinTheComboTimeAndANewComboStartsAfterIt) {
    score->AddEnemyHitScore();
    EXPECT_EQ(score->scoreText->text, " 100");
    EXPECT_FLOAT_EQ(ComboX(), -800.0f);  // the first hit changes the score text only
    world.Step(8);
    score->AddEnemyHitScore();
    EXPECT_EQ(score->comboText->text, "2");
    EXPECT_EQ(score->oddText->text, "x2");
    world.Step(1);
    EXPECT_GT(ComboX(), -900.0f);  // sliding in towards -200
    world.Step(7);
    score->AddFlipperHitScore();  // neither extends nor ends the combo
    score->AddEnemyHitScore();
    // Enemy hits earn 100 times 1, 2 and 4; the flipper's 10 is not multiplied. The total is 710.
    EXPECT_EQ(score->GetCurrentScore(), 100 + 200 + 10 + 400);
    EXPECT_NEAR(ComboX(), -900.0f, 1e-4f);
    world.Step(1);
    world.Step(27);  // 3.5 s after the third hit the combo has ended and slid out
    EXPECT_EQ(score->GetComboCount(), 0);
    EXPECT_NEAR(ComboX(), -900.0f, 1e-4f);
    score->AddEnemyHitScore();
    EXPECT_EQ(score->GetCurrentScore(), 710 + 100);
    EXPECT_EQ(score->GetComboCount(), 1);
}

TEST_F(Score, NothingScoresInEnding) {
    auto& registry = engine::ComponentRegistry::Instance();
    // WriteField sets the state by field name and returns an empty string on success.
    ASSERT_EQ(registry.WriteField(*game::GameController::Instance(), "_gameState", "Ending"), "");
    score->AddFlipperHitScore();
    score->AddEnemyHitScore();
    EXPECT_EQ(score->GetCurrentScore(), 0);
    EXPECT_EQ(score->GetComboCount(), 0);
}

TEST_F(Score, HugeCombosStopAtTheLimitInsteadOfWrapping) {
    score->comboCount = INT_MAX - 1;
    // One hit at x256 is worth 25600, far more than the 50 points left, so the sum must be capped
    // before it overflows.
    score->currentScore = INT_MAX - 50;
    score->AddEnemyHitScore();
    score->AddEnemyHitScore();
    EXPECT_EQ(score->GetComboCount(), INT_MAX);
    EXPECT_EQ(score->GetCurrentScore(), INT_MAX);
    EXPECT_EQ(score->oddText->text, "x256");
}

TEST(ScoreRegistration, ASecondManagerRemovesItsOwnObject) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "First", "components": [{"type": "ScoreManager"}]},
        {"name": "Second", "components": [{"type": "ScoreManager"}]}
    ]})"));
    // The second manager removes itself during this step, and the instance must still be the first
    // one.
    world.Step();
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(&ScoreManager::Instance()->gameObject(), GameObject::Find("First"));
}
