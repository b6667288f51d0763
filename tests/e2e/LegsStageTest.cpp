#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/eggs/Egg.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/LegAngle.h"
#include "game/player/LegParameterUnifier.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::Flipper;

namespace {

constexpr const char* kLegsStage = "Assets/Scenes/Build/GameLegs";

// The shipped legs stage at 60 frames a second.
class LegsStage : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(kLegsStage)) << world.LogText();
        left = GameObject::Find("LeftLeg");
        right = GameObject::Find("RightLeg");
        ASSERT_TRUE(left && right);
    }
    /// The leg's world rotation in degrees, from -180 to 180.
    static float Angle(GameObject* leg) { return std::remainder(leg->transform().rotationZ(), 360.0f); }

    World world;
    GameObject* left = nullptr;
    GameObject* right = nullptr;
};

}  // namespace

// The stage's flippers are the two legs and nothing else; the unifier of the scene gave them their
// speeds by name (the Flipper's own default is -1000), and its developer command lists them.
TEST_F(LegsStage, TheUnifierGivesEachLegItsSpeedByName) {
    std::set<std::string> names;
    for (Flipper* flipper : engine::FindObjectsOfType<Flipper>()) names.insert(flipper->gameObject().name());
    EXPECT_EQ(names, (std::set<std::string>{"LeftLeg", "RightLeg"}));
    EXPECT_EQ(left->GetComponent<Flipper>()->GetMotorSpeed(), 1200.0f);
    EXPECT_EQ(right->GetComponent<Flipper>()->GetMotorSpeed(), -1200.0f);
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "[LegParameterUnifier]")) << world.LogText();

    engine::FindObjectOfType<game::LegParameterUnifier>()->LogCurrentParameters();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "=== 現在の足パラメータ ==="));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "LeftLeg: motorSpeed = 1200"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "RightLeg: motorSpeed = -1200"));

    world.Advance(1.0f);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

// A tap kicks both legs up by the 50 degrees of their hinges (the left one turns clockwise from 105
// degrees, the right one the other way from -105) and they fall back to rest once the kick is over.
// The hinge limits give way by a degree or two under the motor's torque.
TEST_F(LegsStage, ATapSwingsBothLegsUpAndBack) {
    constexpr float kGive = 3.0f;
    world.Advance(6.2f);
    ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::Main);
    EXPECT_NEAR(Angle(left), 105.0f, kGive);
    EXPECT_NEAR(Angle(right), -105.0f, kGive);

    testsupport::ScriptedPlayer player(world);
    player.TapFor(0.12f);
    EXPECT_TRUE(left->GetComponent<Flipper>()->IsMotorActive());
    EXPECT_NEAR(Angle(left), 55.0f, kGive);
    EXPECT_NEAR(Angle(right), -55.0f, kGive);

    world.Advance(0.2f);
    EXPECT_FALSE(left->GetComponent<Flipper>()->IsMotorActive());
    EXPECT_NEAR(Angle(left), 105.0f, kGive);
    EXPECT_NEAR(Angle(right), -105.0f, kGive);
}

// With the egg column over the right leg (the spawner stands right of the middle), tapping kicks a
// falling egg back up, marked.
TEST_F(LegsStage, AKickedEggLeavesTheLegUpwardAndMarked) {
    world.Advance(6.2f);
    testsupport::ScriptedPlayer player(world);
    const float column = GameObject::Find("BallSpawnPoint")->transform().position().x;
    // The right foot reaches about 1.4 m right of the rabbit's centre.
    player.DragRabbitTo(column - 1.4f);

    bool kickedUp = false;
    player.TapUntil(
        [&] {
            const engine::Vec3 rabbit = GameObject::Find("Rabbit")->transform().position();
            for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
                auto* egg = ball->GetComponent<game::Egg>();
                const engine::Vec3 at = ball->transform().position();
                const bool nearTheLeg = at.x > rabbit.x + 0.4f && at.y < rabbit.y + 2.0f;
                if (egg && egg->IsColisionFlliper() && nearTheLeg &&
                    ball->GetComponent<engine::Rigidbody2D>()->velocity().y > 0.0f)
                    kickedUp = true;
            }
            return kickedUp;
        },
        20.0f);
    EXPECT_TRUE(kickedUp) << world.LogText();
}

// Each wag of the tail back down sets off the stretch pose: the first one interval (2.5 s) after the
// scene starts. For 0.3 s the stretched legs show, while the flipper legs are see-through and their
// colliders are off; then everything is as before.
TEST_F(LegsStage, TheStretchPoseShowsBrieflyOnEachWagOfTheTail) {
    GameObject* pose = testsupport::FindEvenInactive("LegsStretch");
    ASSERT_TRUE(pose);
    auto* leftPicture = left->GetComponent<engine::SpriteRenderer>();
    auto* leftCollider = left->GetComponent<engine::PolygonCollider2D>();
    auto* rightCollider = right->GetComponent<engine::PolygonCollider2D>();

    world.Advance(2.4f);
    EXPECT_FALSE(pose->activeSelf());
    EXPECT_FALSE(engine::FindObjectOfType<game::LegAngle>()->openImage);
    float shownAt = -1.0f;
    for (int frame = 0; frame < 30 && shownAt < 0.0f; ++frame) {
        world.Step();
        if (pose->activeSelf()) shownAt = 2.4f + static_cast<float>(frame + 1) / 60.0f;
    }
    ASSERT_GT(shownAt, 0.0f) << "the pose never showed";
    EXPECT_NEAR(shownAt, 2.5f, 2.5f / 60.0f);
    EXPECT_EQ(leftPicture->color().a, 0.0f);
    EXPECT_EQ(right->GetComponent<engine::SpriteRenderer>()->color().a, 0.0f);
    EXPECT_FALSE(leftCollider->enabled());
    EXPECT_FALSE(rightCollider->enabled());

    world.Advance(0.25f);
    EXPECT_TRUE(pose->activeSelf()) << "still within the 0.3 s";
    world.Advance(0.1f);
    EXPECT_FALSE(pose->activeSelf());
    EXPECT_EQ(leftPicture->color().a, 1.0f);
    EXPECT_TRUE(leftCollider->enabled());
    EXPECT_TRUE(rightCollider->enabled());

    // The next close comes two intervals after the first.
    world.Advance(4.55f);
    EXPECT_FALSE(pose->activeSelf()) << "0.1 s early";
    world.Advance(0.2f);
    EXPECT_TRUE(pose->activeSelf());
}

namespace {

// From the start-up scene to the title, with the player's store on disk.
class LegsFromTheTitle : public testsupport::StartUpFixture {
protected:
    LegsFromTheTitle() : StartUpFixture("legs-title") {}
};

}  // namespace

// The title's legs buttons store their difficulty and lead into the legs stage, the first time too. The
// legs stage has no opening, so they log that and leave the first-run flag alone: the ears stage's first
// choice afterwards still enters the opening.
TEST_F(LegsFromTheTitle, EachLegsButtonStoresItsDifficultyAndOpensTheLegsStage) {
    const struct {
        const char* button;
        int difficulty;
    } cases[] = {{"LegsEasyButton", 0}, {"LegsNormalButton", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(WaitForScene("Title", 2.0f)) << world.LogText();
        world.Step();
        GameObject* button = GameObject::Find(c.button);
        ASSERT_TRUE(button);
        testsupport::ClickButton(world, *button);
        EXPECT_EQ(game::AESHelper::GetEncryptedInt("difficultyNum", -1), c.difficulty);
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "[SaveDifficulty] No opening before this stage - Loading game scene"));
        EXPECT_EQ(engine::Keepbox(temp.path()).GetInt("hasSeenOP", -1), -1) << "neither read nor written";
        ASSERT_TRUE(WaitForScene("GameLegs", 2.0f));
        world.Step();
        EXPECT_TRUE(GameObject::Find("LeftLeg"));
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/First/Title")) << world.LogText();
    }
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "[SaveDifficulty] First time - Loading OP scene"));
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "[SaveDifficulty] OP already seen - Skipping to game scene"));
    world.Step();
    testsupport::ClickButton(world, *GameObject::Find("NormalButton"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "[SaveDifficulty] First time - Loading OP scene"));
    EXPECT_TRUE(WaitForScene("OP", 2.0f));
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}
