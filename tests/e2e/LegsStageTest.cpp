#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include "game/eggs/Egg.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/LegAngle.h"
#include "game/player/LegParameterUnifier.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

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

namespace {

/// Watches the eggs that come down on the rabbit's head between the still ears: each counts as on the
/// head from its first touch (bounces included) until it has gone below the head's top or off to the side,
/// and its time there is summed in seconds of game time.
class HeadWatch {
public:
    HeadWatch(const engine::Collider2D& head, const GameObject& rabbit) : head_(head), rabbit_(rabbit) {}

    /// Call after every frame.
    void Look(float frameSeconds) {
        for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) {
            auto* egg = ball->GetComponent<engine::CircleCollider2D>();
            if (!egg || !head_.IsTouching(*egg)) continue;
            if (std::none_of(eggs_.begin(), eggs_.end(), [egg](const Seen& s) { return s.egg.Get() == egg; }))
                eggs_.push_back({egg, 0.0f, false});
        }
        const engine::Vec3 rabbit = rabbit_.transform().position();
        for (Seen& seen : eggs_) {
            if (seen.left) continue;
            const bool gone = !seen.egg;
            const engine::Vec3 at = gone ? engine::Vec3{} : seen.egg->transform().position();
            if (gone || at.y < rabbit.y + 0.3f || std::fabs(at.x - rabbit.x) > 1.3f) {
                seen.left = true;
                continue;
            }
            seen.stay += frameSeconds;
            longest = std::max(longest, seen.stay);
        }
    }
    /// Eggs that came onto the head and have left it again.
    int EggsThatLeft() const {
        return static_cast<int>(std::count_if(eggs_.begin(), eggs_.end(), [](const Seen& s) { return s.left; }));
    }
    bool AllLeft() const {
        return std::all_of(eggs_.begin(), eggs_.end(), [](const Seen& s) { return s.left; });
    }

    /// The longest time an egg has been on the head so far.
    float longest = 0.0f;

private:
    struct Seen {
        engine::Ref<engine::CircleCollider2D> egg;
        float stay;
        bool left;
    };
    const engine::Collider2D& head_;
    const GameObject& rabbit_;
    std::vector<Seen> eggs_;
};

}  // namespace

// Eggs that come down on the rabbit's head between its still ears roll off its sloped top (to the legs)
// instead of stacking there: with the rabbit standing still where the eggs fall, none stays on the head
// for two seconds (a landing egg may bounce on it for one). An egg dropped exactly on the ridge, where it could
// balance, is nudged off.
TEST_F(LegsStage, NoEggStaysOnTheHeadBetweenTheStillEars) {
    constexpr float kLongestStay = 2.0f;
    world.Advance(6.2f);
    GameObject* rabbit = GameObject::Find("Rabbit");
    GameObject* roof = GameObject::Find("HeadRoof");
    ASSERT_TRUE(rabbit && roof);
    const auto* head = roof->GetComponent<engine::PolygonCollider2D>();
    ASSERT_TRUE(head);

    // On the ridge: straight above the middle of the head, falling straight down.
    {
        HeadWatch watch(*head, *rabbit);
        std::string error;
        const auto egg = engine::LoadPrefab("Prefabs/Egg", error);
        ASSERT_TRUE(egg) << error;
        const engine::Vec3 at = rabbit->transform().position();
        engine::Ref<GameObject> dropped = engine::Instantiate(*egg, {at.x, at.y + 2.5f, 0.0f});
        ASSERT_TRUE(dropped);
        const auto* collider = dropped->GetComponent<engine::CircleCollider2D>();
        bool landed = false;
        for (float waited = 0.0f; waited < 5.0f && !(landed && watch.AllLeft()); waited += world.deltaTime()) {
            world.Step();
            watch.Look(world.deltaTime());
            landed = landed || head->IsTouching(*collider);
        }
        EXPECT_TRUE(landed) << "the dropped egg never reached the head";
        EXPECT_TRUE(watch.AllLeft()) << "it is still on the head";
        EXPECT_LT(watch.longest, kLongestStay);
    }

    // The spawner's eggs, on either side of the field.
    for (float x : {1.8f, -1.8f}) {
        SCOPED_TRACE(x);
        rabbit->transform().SetPosition({x, rabbit->transform().position().y, 0.0f});
        HeadWatch watch(*head, *rabbit);
        for (float waited = 0.0f; waited < 30.0f && watch.EggsThatLeft() < 4; waited += world.deltaTime()) {
            world.Step();
            watch.Look(world.deltaTime());
        }
        EXPECT_GE(watch.EggsThatLeft(), 4) << "too few eggs came down on the head within 30 s";
        EXPECT_LT(watch.longest, kLongestStay);
    }
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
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
