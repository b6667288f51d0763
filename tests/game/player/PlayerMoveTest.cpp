/*
 * Plays the shipped game scene with simulated mouse, touch and keyboard input and checks how the
 * rabbit moves and when its ears kick. The fixture loads the scene and looks up the rabbit and
 * both ears; tests that need the play running call StartPlay first to get past the opening.
 * Pointer positions are chosen in world units and turned into screen points through the main
 * camera, input is set before a step, and results are read after it from the transform, the
 * flippers, the log or named component fields. The clock, the scene and the input state are shared
 * through static accessors, so a live World must come first.
 */
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/PlayerDamageController.h"
#include "game/player/PlayerMove.h"

#include <gtest/gtest.h>

#include <vector>

using engine::GameObject;
using engine::Input;
using engine::LogLevel;
using engine::Vec2;
using engine::Vec3;
using engine::testing::World;
using game::Flipper;
using game::GameController;
using game::GameState;
using game::PlayerMove;

namespace {

// Runs the win presentation on itself, as the last boss does.
class EndingRunner : public engine::Component {
public:
    // The sequence comes from the controller but runs on this component, so the object carrying it
    // has to stay alive meanwhile.
    void Run() { StartSequence(GameController::Instance()->EndingAnimation()); }
};

// The shipped game scene at 0.125 s a frame: the play is on from frame 49, the camera back at height 0,
// and the rabbit at (0, -3.2) inside the rectangle x in [-2.2, 2.2], y in [-3.4, -1.6].
class RabbitControls : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        move = engine::FindObjectOfType<PlayerMove>();
        ASSERT_NE(move, nullptr);
        rabbit = &move->transform();
        left = GameObject::Find("LeftEar")->GetComponent<Flipper>();
        right = GameObject::Find("RightEar")->GetComponent<Flipper>();
        ASSERT_TRUE(left && right);
    }
    // 49 frames of 0.125 s are 6.125 s, enough to get through the opening.
    void StartPlay() {
        world.Step(49);
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);
    }
    // Converts with the camera as it stands now. A point meant for the play has to be computed
    // after StartPlay, since the camera is elsewhere during the opening.
    static Vec2 Screen(Vec2 world) { return engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy(); }
    static Vec3 World_(Vec2 screen) { return engine::Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0}); }
    template <class T>
    T Field(const char* name) const {
        // Reads a field by its registered name, which reaches state the class does not expose. T
        // has to match the type of the field.
        return engine::ComponentRegistry::Instance().ReadField(*move, name).get<T>();
    }
    Vec3 Rabbit() const { return rabbit->position(); }
    int CloseLines() const { return world.CountLogs(LogLevel::Info, "] CloseEars()"); }
    // Takes two frames, 0.25 s, so that the press and the release are each seen by an update.
    void Tap(Vec2 screen) {
        input().PressMouse(0, screen);
        world.Step();
        input().ReleaseMouse(0);
        world.Step();
    }
    static Input& input() { return Input::Current(); }

    World world;
    PlayerMove* move = nullptr;
    engine::Transform* rabbit = nullptr;
    Flipper* left = nullptr;
    Flipper* right = nullptr;
};

}  // namespace

TEST_F(RabbitControls, OutsideThePlayTheRabbitIsHeldStillAndDoesNotKick) {
    world.Step();
    ASSERT_EQ(GameController::Instance()->gameState(), GameState::Opening);
    move->rb->SetVelocity({3.0f, 0.0f});
    world.Step();  // the physics of this frame still moves it; the rabbit's step then stops it
    EXPECT_EQ(move->rb->velocity(), Vec2(0.0f, 0.0f));
    // Taken after the rabbit has been stopped, so the movement left over from the velocity set
    // above does not count.
    const Vec3 held = Rabbit();
    input().PressKey(engine::KeyCode::RightArrow);
    input().PressMouse(0, Screen({1.0f, -2.0f}));
    world.Step(2);
    EXPECT_EQ(Rabbit(), held);
    EXPECT_FALSE(left->IsAnimating());
    // Still the value from before any kick: a press outside the play is not recorded either.
    EXPECT_EQ(Field<float>("_lastKickTime"), -1.0f);
}

TEST_F(RabbitControls, APressKicksEveryFlipperAndPlaysTheKickSound) {
    StartPlay();
    input().PressMouse(0, Screen({0.0f, -2.0f}));
    world.Step();
    EXPECT_TRUE(left->IsAnimating());
    EXPECT_TRUE(right->IsAnimating());
    EXPECT_TRUE(move->audioSource->isPlaying());
    EXPECT_FLOAT_EQ(Field<float>("_lastKickTime"), engine::Time::time());
}

TEST_F(RabbitControls, KickRequestsRespectTheCooldownAndTheDamageTime) {
    StartPlay();
    // With 0.125 s frames the first press lands on frame 50, the second on 54 and the third on 58.
    // That is 0.5 s and then 1.0 s after the first, so the second is refused and the third
    // accepted. The refused press must not move the stored time, or the third would come too
    // early.
    move->kickCooldown = 1.0f;
    const Vec2 point = Screen({0.0f, -2.0f});
    Tap(point);
    const float first = Field<float>("_lastKickTime");
    world.Step(2);  // 0.5 s after the first kick
    Tap(point);
    EXPECT_EQ(Field<float>("_lastKickTime"), first) << "inside the cooldown";
    world.Step(2);  // the next press comes exactly 1 s after the first: not less than the cooldown
    input().PressMouse(0, point);
    world.Step();
    EXPECT_FLOAT_EQ(Field<float>("_lastKickTime"), first + 1.0f);
    EXPECT_TRUE(left->IsAnimating());
    input().ReleaseMouse(0);
    // 1.5 s lets the last kick run out, so the later check that nothing is animating can only
    // concern the press made in damage time.
    world.Step(12);

    // Short enough that the cooldown cannot be what refuses the next press.
    move->kickCooldown = 0.02f;
    const float beforeDamage = Field<float>("_lastKickTime");
    ASSERT_TRUE(move->damageController->TakeDamage());
    Tap(point);
    EXPECT_EQ(Field<float>("_lastKickTime"), beforeDamage) << "a kick in damage time is dropped, time and all";
    EXPECT_FALSE(left->IsAnimating());
}

TEST(RabbitKickRequests, AFingerThatIsAlsoTheMouseKicksOnceUnlessTheCooldownIsZero) {
    // In toggle mode each accepted request inverts the ears, so two requests in one frame open and close.
    struct Case {
        float cooldown;
        bool open;
        int closeLines;
    };
    // Both requests carry the same time, so 0 s lie between them. 0 is less than 0.02 and the
    // second is dropped, leaving the ears open; 0 is not less than 0, so the second goes through
    // and closes both ears, one log line each.
    for (const Case c : {Case{0.02f, true, 0}, Case{0.0f, false, 2}}) {
        SCOPED_TRACE(c.cooldown);
        World world;
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game"));
        world.Step(49);
        auto* move = engine::FindObjectOfType<PlayerMove>();
        move->enableToggleMode = true;
        move->enableSwipeMovement = false;  // no closing on release
        move->kickCooldown = c.cooldown;
        const Vec3 point = engine::Camera::main()->WorldToScreenPoint({0.0f, -2.0f, 0.0f});
        Input::Current().BeginTouch(1, point.xy());
        world.Step();
        // Makes sure the finger really arrives by both routes; with only one of them active the
        // case would prove nothing.
        ASSERT_TRUE(Input::GetMouseButtonDown(0) && Input::touchCount() == 1);
        EXPECT_EQ(engine::ComponentRegistry::Instance().ReadField(*move, "isEarsOpen").get<bool>(), c.open);
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "] CloseEars()"), c.closeLines);
    }
}

TEST_F(RabbitControls, ToggleModeOpensOnPressAndClosesOnReleaseOrNextPress) {
    StartPlay();
    move->enableToggleMode = true;
    const Vec2 point = Screen({0.0f, -2.0f});

    input().PressMouse(0, point);
    world.Step();
    EXPECT_TRUE(Field<bool>("isEarsOpen"));
    EXPECT_TRUE(left->IsAnimating());
    EXPECT_TRUE(right->IsAnimating());
    input().ReleaseMouse(0);
    world.Step();
    EXPECT_FALSE(Field<bool>("isEarsOpen")) << "drag mode closes the ears on release";
    EXPECT_FALSE(left->IsAnimating());
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[LeftEar] CloseEars()"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[RightEar] CloseEars()"), 1);

    move->enableSwipeMovement = false;
    Tap(point);
    EXPECT_TRUE(Field<bool>("isEarsOpen")) << "follow mode keeps them open after release";
    EXPECT_TRUE(left->IsAnimating());
    Tap(point);
    EXPECT_FALSE(Field<bool>("isEarsOpen"));
    EXPECT_FALSE(left->IsAnimating());
    // Two ears closed twice: once by the release in drag mode and once by the last press in follow
    // mode.
    EXPECT_EQ(CloseLines(), 4);
}

TEST_F(RabbitControls, DragMovesOnlyPastTheThresholdAndThenByTheFullDisplacement) {
    StartPlay();
    const Vec2 press = Screen({0.0f, -2.5f});
    // Exactly at the threshold the rabbit must stay put; one pixel more has to move it by all 41
    // pixels' worth of travel, not just by the one above the threshold.
    const Vec2 atThreshold = press + Vec2(40.0f, 0.0f);
    const Vec2 beyond = press + Vec2(41.0f, 0.0f);
    const Vec3 pressWorld = World_(press);
    const Vec3 thresholdWorld = World_(atThreshold);
    // The threshold is the very distance the rabbit measures, so the travel is exactly at it.
    move->swipeThreshold = Vec3::Distance({pressWorld.x, pressWorld.y, 0}, {thresholdWorld.x, thresholdWorld.y, 0});
    const Vec3 start = Rabbit();

    input().PressMouse(0, press);
    world.Step();
    input().MoveMouse(atThreshold);
    world.Step();
    EXPECT_EQ(Rabbit(), start);
    EXPECT_FALSE(Field<bool>("isSwiping"));

    input().MoveMouse(beyond);
    world.Step();
    const Vec3 beyondWorld = World_(beyond);
    EXPECT_NEAR(Rabbit().x, start.x + (beyondWorld.x - pressWorld.x), 1e-4f);
    EXPECT_NEAR(Rabbit().y, start.y, 1e-4f);
    EXPECT_TRUE(Field<bool>("isSwiping"));

    // Later steps measure from the last drag step, and stay a swipe even back inside the threshold.
    input().MoveMouse(press);
    world.Step();
    EXPECT_NEAR(Rabbit().x, start.x, 1e-4f);
    input().ReleaseMouse(0);
    world.Step();
    EXPECT_FALSE(Field<bool>("isSwiping"));
}

TEST_F(RabbitControls, FollowModeEasesTowardTwoOffsetsAboveALowPointerAndNeverAboveTheCeiling) {
    StartPlay();
    move->enableSwipeMovement = false;
    GameObject::Find("MoveAreaA")->transform().SetPosition({2.2f, 5.0f, 0.0f});  // room to rise
    // t = moveSpeed × dt = 0.625; the camera (the ceiling) is at height 0; heightOffset is 1.
    struct Case {
        float pointerY;
        float targetY;
    };
    // The rows fit a target of min(pointerY + 2, 1): -3 gives -1, -1.5 gives 0.5, and 3 is capped
    // at 1, one offset above the camera. For the first row one frame leads from -3.2 to -3.2 + 2.2
    // × 0.625 = -1.825.
    for (const Case c : {Case{-3.0f, -1.0f}, Case{3.0f, 1.0f}, Case{-1.5f, 0.5f}}) {
        SCOPED_TRACE(c.pointerY);
        // Easing starts from the current position, so each row needs the same starting point.
        rabbit->SetPosition({0.0f, -3.2f, 0.0f});
        input().PressMouse(0, Screen({1.0f, c.pointerY}));
        world.Step();
        EXPECT_NEAR(Rabbit().x, 0.625f, 1e-3f);
        EXPECT_NEAR(Rabbit().y, -3.2f + (c.targetY + 3.2f) * 0.625f, 1e-3f);
        input().ReleaseMouse(0);
        world.Step();
    }
}

TEST_F(RabbitControls, AFingerFollowsOnlyWhileFartherThanTheThresholdFromItsPressPoint) {
    StartPlay();
    move->enableSwipeMovement = false;
    // Keeps the finger from also counting as the mouse, so that only the touch route moves the
    // rabbit. The setting is static, hence the reset at the end: the finger-and-mouse test depends
    // on it being on.
    Input::SetSimulateMouseWithTouches(false);
    const Vec2 press = Screen({0.0f, -2.5f});
    input().BeginTouch(1, press);
    world.Step();
    const Vec3 start = Rabbit();
    input().MoveTouch(1, Screen({0.3f, -2.5f}));
    world.Step();
    EXPECT_EQ(Rabbit(), start) << "0.3 is within the 0.5 threshold";
    input().MoveTouch(1, Screen({1.0f, -2.5f}));
    world.Step();
    EXPECT_NEAR(Rabbit().x, start.x + (1.0f - start.x) * 0.625f, 1e-3f);
    input().EndTouch(1);
    world.Step();
    Input::SetSimulateMouseWithTouches(true);
}

TEST_F(RabbitControls, KeyboardMovesAndTheRectangleHoldsWhicheverWayItsCornersAreGiven) {
    StartPlay();
    input().PressKey(engine::KeyCode::RightArrow);
    world.Step();
    EXPECT_NEAR(Rabbit().x, 0.625f, 1e-5f);  // moveSpeed × dt
    // A key still held would go on pushing the rabbit during the rectangle cases below.
    input().ReleaseKey(engine::KeyCode::RightArrow);
    world.Step();

    engine::Transform& a = GameObject::Find("MoveAreaA")->transform();
    engine::Transform& b = GameObject::Find("MoveAreaB")->transform();
    struct Case {
        Vec3 a, b;
        Vec3 far;
        Vec2 expected;
    };
    // The corners come as either diagonal and in either order, so the limits have to be sorted per
    // axis. In the last row x = -10 is raised to -2.2 and y = 0 lowered to -1.6, whichever corner
    // holds which value.
    const Case cases[] = {
        {{2.2f, -1.6f, 0}, {-2.2f, -3.4f, 0}, {10, 10, 0}, {2.2f, -1.6f}},
        {{-2.2f, -3.4f, 0}, {2.2f, -1.6f, 0}, {10, 10, 0}, {2.2f, -1.6f}},
        {{-2.2f, -1.6f, 0}, {2.2f, -3.4f, 0}, {-10, -10, 0}, {-2.2f, -3.4f}},
        {{2.2f, -3.4f, 0}, {-2.2f, -1.6f, 0}, {-10, 0, 0}, {-2.2f, -1.6f}},
    };
    for (const Case& c : cases) {
        a.SetPosition(c.a);
        b.SetPosition(c.b);
        rabbit->SetPosition({c.far.x, c.far.y, 0.5f});
        world.Step();
        EXPECT_FLOAT_EQ(Rabbit().x, c.expected.x);
        EXPECT_FLOAT_EQ(Rabbit().y, c.expected.y);
        EXPECT_EQ(Rabbit().z, 0.5f) << "depth is left alone";
    }
}

TEST_F(RabbitControls, MissingFlippersAreReportedAndTheSoundStillPlays) {
    StartPlay();
    move->flippers = {engine::Ref<Flipper>(), engine::Ref<Flipper>(left)};
    Tap(Screen({0.0f, -2.0f}));
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "Flipper is null in array!"), 1);
    world.Step(12);

    // An empty list is reported with the same message as a missing one, and as an error where a
    // single null entry is a warning.
    move->flippers.clear();
    // Without stopping the earlier sound, isPlaying below could be true without a new kick sound.
    move->audioSource->Stop();
    input().PressMouse(0, Screen({0.0f, -2.0f}));
    world.Step();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "Flippers array is null!"), 1);
    EXPECT_TRUE(move->audioSource->isPlaying());
    input().ReleaseMouse(0);
    const Vec3 start = Rabbit();
    input().PressKey(engine::KeyCode::UpArrow);
    world.Step();
    EXPECT_GT(Rabbit().y, start.y) << "movement is unaffected";
}

TEST_F(RabbitControls, DebugKeysLogTheStepAndTheDistance) {
    StartPlay();
    input().PressKey(engine::KeyCode::U);
    input().PressKey(engine::KeyCode::D);
    world.Step();
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[PlayerMove] Update is running"), 1);
    // The log line is matched by its two ends because the distance between them is not fixed by
    // the test.
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "DistanceManager: currentDistance="), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, ", threshold=0"), 1);
    world.Step();
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "DistanceManager: currentDistance="), 1) << "only on the key's frame";
}

TEST_F(RabbitControls, InTheEndingTheRabbitMovesAndKicksAsATrigger) {
    StartPlay();
    EXPECT_FALSE(move->_collider->isTrigger());
    // Another object starts the ending, as the rabbit only reacts to it. Unlike in the opening,
    // input still works, but the collider has become a trigger.
    world.CreateObject("boss").AddComponent<EndingRunner>().Run();
    input().PressKey(engine::KeyCode::RightArrow);
    input().PressMouse(0, Screen({0.0f, -2.0f}));
    world.Step();
    EXPECT_TRUE(move->_collider->isTrigger());
    EXPECT_NEAR(Rabbit().x, 0.625f, 1e-5f);
    EXPECT_TRUE(left->IsAnimating());
}

TEST_F(RabbitControls, TheShippedEarsSwingToTheirActiveEndsAndIgnoreTheRabbit) {
    StartPlay();
    // The ears are mirrored, so their speeds have opposite signs and their angles grow in opposite
    // directions.
    EXPECT_EQ(left->GetMotorSpeed(), 1000.0f);
    EXPECT_EQ(right->GetMotorSpeed(), -1000.0f);
    auto& rabbitBox = *move->_collider;
    for (Flipper* ear : {left, right}) {
        EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(*ear->GetComponent<engine::Collider2D>(), rabbitBox));
    }
    // The coarse 0.125 s frames would nearly use up a kick in one step. At 1/30 s a kick holds for
    // five frames, so three show the ears out; after six more, nine in all, the kick has closed
    // and the motors have had time to bring them back to rest.
    world.SetDeltaTime(1.0f / 30.0f);
    input().PressMouse(0, Screen({0.0f, -2.0f}));
    world.Step(3);
    EXPECT_GT(left->hingeJoint2D->jointAngle(), 30.0f);
    EXPECT_LT(right->hingeJoint2D->jointAngle(), -30.0f);
    input().ReleaseMouse(0);
    world.Step(6);
    EXPECT_NEAR(left->hingeJoint2D->jointAngle(), 0.0f, 3.0f);
    EXPECT_NEAR(right->hingeJoint2D->jointAngle(), 0.0f, 3.0f);
}
