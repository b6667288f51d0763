/*
 * Runs a hinged ear, and a component that sets motor speeds by name, inside small worlds loaded
 * from JSON text. The ear fixture loads one scene and steps once to reach rest; the tests then
 * call kick, hold and close or press an input, advance whole frames, and read back the joint's
 * motor, the animating flag and the sprite. A second scene checks which colliders the ear ignores.
 * The unifier tests generate their scene from a list of names and read the speeds right after
 * loading, before a frame runs.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/player/Flipper.h"
#include "game/player/LegParameterUnifier.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::Flipper;

namespace {

// One ear hinged to a kinematic body; the two pictures differ so the sprite swap shows.
constexpr const char* kEarScene = R"({
  "objects": [
    {"id": "body", "name": "Body", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}]},
    {"id": "ear", "name": "LeftEar", "transform": {"position": [0, 0.5]},
     "components": [
       {"type": "Rigidbody2D", "gravityScale": 0},
       {"type": "PolygonCollider2D", "points": [[-0.2, 0], [0.2, 0], [0.1, 1.5], [-0.1, 1.5]]},
       {"type": "HingeJoint2D", "connectedBody": {"ref": "body", "component": "Rigidbody2D"},
        "useMotor": true, "useLimits": true, "limits": {"min": 0, "max": 35}},
       {"type": "SpriteRenderer", "sprite": {"sprite": "art/ear_left"}},
       {"type": "Flipper", "motorSpeed": 1000,
        "hingeJoint2D": {"ref": "ear", "component": "HingeJoint2D"},
        "spriteRenderer": {"ref": "ear", "component": "SpriteRenderer"},
        "normalSprite": {"sprite": "art/ear_left"}, "activatedSprite": {"sprite": "art/egg"}}]}
  ]
})";

// GoogleTest builds a new fixture for each test, so no running kick carries over. A failed ASSERT
// in SetUp keeps the body from using a null flipper.
class FlipperFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 30.0f);
        ASSERT_TRUE(world.LoadSceneText(kEarScene)) << world.LogText();
        flipper = engine::FindObjectOfType<Flipper>();
        ASSERT_NE(flipper, nullptr);
        world.Step();  // the first Update puts the flipper at rest
    }
    bool ShowsActivePicture() const { return flipper->spriteRenderer->sprite == flipper->activatedSprite; }
    // Reads the joint and not the flipper's setting, so the sign tells the direction: positive
    // toward the active end, negative toward rest.
    float HingeSpeed() const { return flipper->hingeJoint2D->motor().motorSpeed; }

    World world;
    Flipper* flipper = nullptr;
};

}  // namespace

TEST_F(FlipperFixture, RestDrivesTheMotorBackwardsAndKeepsItOn) {
    EXPECT_FALSE(flipper->IsMotorActive());
    // The scene asks for 1000; rest negates it, which presses the ear against its lower limit of
    // 0.
    EXPECT_EQ(HingeSpeed(), -1000.0f);
    EXPECT_TRUE(flipper->hingeJoint2D->useMotor());
    EXPECT_EQ(flipper->hingeJoint2D->motor().maxMotorTorque, 10000.0f);
    EXPECT_FALSE(ShowsActivePicture());
}

TEST_F(FlipperFixture, KickHoldsTheMotorForFiveFramesAtThirtyFramesPerSecond) {
    // Activations at elapsed 0, 1/30, 2/30, 3/30 and 4/30 s; at 5/30 s the kick closes.
    flipper->ExecuteKick();
    // The kick starts inside the call: motor, flag and picture have changed before a frame has
    // run.
    EXPECT_TRUE(flipper->IsMotorActive());
    EXPECT_TRUE(flipper->IsAnimating());
    EXPECT_TRUE(ShowsActivePicture());
    EXPECT_EQ(HingeSpeed(), 1000.0f);
    // These steps fall at 1/30 to 4/30 s of the kick. In each frame the per-frame step goes to
    // rest and the kick then activates the motor again, so the frame ends with the motor forward
    // but the rest picture showing.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        world.Step();
        EXPECT_TRUE(flipper->IsMotorActive());
        EXPECT_TRUE(flipper->IsAnimating());
        EXPECT_EQ(HingeSpeed(), 1000.0f);
        // No button is held, so the per-frame step has put the rest picture back.
        EXPECT_FALSE(ShowsActivePicture());
    }
    world.Step();
    EXPECT_FALSE(flipper->IsMotorActive());
    EXPECT_FALSE(flipper->IsAnimating());
    EXPECT_EQ(HingeSpeed(), -1000.0f);
    EXPECT_GT(flipper->hingeJoint2D->jointAngle(), 20.0f) << "the kick swung the ear toward its active end";
}

TEST_F(FlipperFixture, OverlappingKicksEachRunToTheirOwnEnd) {
    // Counted in frames from the first kick, that kick runs from 0 to 5 and the second from 2 to
    // 7. The steps of 2, 3, 1 and 1 stop at frames 2, 5, 6 and 7.
    flipper->ExecuteKick();
    world.Step(2);
    flipper->ExecuteKick();
    world.Step(3);
    // The first kick has closed; the second one re-activated the motor after it in the same pass.
    EXPECT_FALSE(flipper->IsAnimating());
    // The animating flag is not counted per kick: the first close clears it while the second kick
    // still drives the motor.
    EXPECT_TRUE(flipper->IsMotorActive());
    world.Step(1);
    EXPECT_TRUE(flipper->IsMotorActive());
    world.Step(1);  // fifth frame of the second kick: its own close
    EXPECT_FALSE(flipper->IsMotorActive());
    EXPECT_FALSE(flipper->IsAnimating());
}

TEST_F(FlipperFixture, OpenHoldLastsUntilTheNextFrameButStaysAnimatingUntilClosed) {
    flipper->ExecuteKick();
    // The hold has to stop the running kick. Otherwise the kick would activate the motor again
    // 1/30 s later, and the check after the next step would find it active.
    flipper->OpenEarsContinuous();
    EXPECT_TRUE(flipper->IsMotorActive());
    EXPECT_TRUE(flipper->IsAnimating());
    EXPECT_TRUE(ShowsActivePicture());
    world.Step();
    EXPECT_FALSE(flipper->IsMotorActive()) << "the per-frame step overrides the hold, and the kick was stopped";
    // The per-frame step resets the motor but leaves this flag alone.
    EXPECT_TRUE(flipper->IsAnimating());

    flipper->ExecuteKick();
    flipper->CloseEars();
    EXPECT_FALSE(flipper->IsMotorActive());
    EXPECT_FALSE(flipper->IsAnimating());
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[LeftEar] CloseEars()"), 1);
    // Two steps reach 1/30 and 2/30 s, both within a kick's active span, so a kick left running
    // would show here.
    world.Step(2);
    EXPECT_FALSE(flipper->IsMotorActive()) << "the closed kick does not come back";
}

TEST_F(FlipperFixture, DirectInputHoldsWhileAButtonIsDown) {
    flipper->enableDirectInput = true;
    struct Case {
        const char* name;
        void (*press)(engine::Input&);
        void (*release)(engine::Input&);
    };
    const Case cases[] = {
        {"left mouse",
         [](engine::Input& in) {
             in.PressMouse(0, {10, 10});
         },
         [](engine::Input& in) { in.ReleaseMouse(0); }},
        {"right mouse",
         [](engine::Input& in) {
             in.PressMouse(1, {10, 10});
         },
         [](engine::Input& in) { in.ReleaseMouse(1); }},
        {"space", [](engine::Input& in) { in.PressKey(engine::KeyCode::Space); },
         [](engine::Input& in) { in.ReleaseKey(engine::KeyCode::Space); }},
        {"finger",
         [](engine::Input& in) {
             in.BeginTouch(7, {10, 10});
         },
         [](engine::Input& in) { in.EndTouch(7); }},
    };
    engine::Input& input = engine::Input::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pressing before the step lets that frame's update see the button. The three further
        // steps show that the hold is renewed while the button stays down, not just on the press.
        c.press(input);
        world.Step();
        EXPECT_TRUE(flipper->IsMotorActive());
        EXPECT_TRUE(ShowsActivePicture());
        world.Step(3);
        EXPECT_TRUE(flipper->IsMotorActive());
        c.release(input);
        world.Step();
        EXPECT_FALSE(flipper->IsMotorActive());
        EXPECT_FALSE(ShowsActivePicture());
        world.Step();
    }
}

TEST_F(FlipperFixture, WithoutDirectInputAHeldButtonDoesNothing) {
    engine::Input::Current().PressMouse(0, {10, 10});
    world.Step(2);
    EXPECT_FALSE(flipper->IsMotorActive());
}

namespace {

// An ear hinged to the world, and two bodies overlapping its blade: the rabbit's and a stranger's.
constexpr const char* kContactScene = R"({
  "gravity": [0, 0],
  "objects": [
    {"id": "ear", "name": "RightEar",
     "components": [
       {"type": "Rigidbody2D", "gravityScale": 0},
       {"type": "BoxCollider2D", "size": [0.4, 2], "offset": [0, 1]},
       {"type": "HingeJoint2D", "useMotor": true},
       {"type": "SpriteRenderer", "sprite": {"sprite": "art/ear_right"}},
       {"type": "Flipper", "motorSpeed": 0,
        "hingeJoint2D": {"ref": "ear", "component": "HingeJoint2D"},
        "spriteRenderer": {"ref": "ear", "component": "SpriteRenderer"}}]},
    {"name": "Rabbit", "tag": "Player", "transform": {"position": [0.2, 0.5]},
     "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]},
    {"name": "Stranger", "transform": {"position": [-0.2, 1.5]},
     "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}]}
  ]
})";

}  // namespace

// The ear's box covers x -0.2 to 0.2 and y 0 to 2. The rabbit covers x -0.05 to 0.45 at y 0.25 to
// 0.75, the stranger x -0.45 to 0.05 at y 1.25 to 1.75, so both overlap the ear but not each
// other. Zero gravity and motor speed keep the ear from swinging away.
TEST(FlipperContact, OnlyTheRabbitIsIgnoredFromTheFirstContactOn) {
    World world;
    world.SetDeltaTime(0.02f);
    ASSERT_TRUE(world.LoadSceneText(kContactScene)) << world.LogText();
    engine::Collider2D& ear = *GameObject::Find("RightEar")->GetComponent<engine::Collider2D>();
    engine::Collider2D& rabbit = *GameObject::Find("Rabbit")->GetComponent<engine::Collider2D>();
    engine::Collider2D& stranger = *GameObject::Find("Stranger")->GetComponent<engine::Collider2D>();
    world.Step(3);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(ear, rabbit));
    EXPECT_FALSE(engine::Physics2D::GetIgnoreCollision(ear, stranger));
    world.Step(3);
    // The ignored pair drops its contact in the later steps; the stranger's contact shows that the
    // ear still collides.
    EXPECT_FALSE(ear.IsTouching(rabbit));
    EXPECT_TRUE(ear.IsTouching(stranger));
}

namespace {

// Ids are numbered f0, f1 and so on, so the joint and sprite references stay distinct whatever the
// names are. The starting speed of 123 differs from both unified speeds and so marks a flipper
// that was left alone. Names go into the JSON unescaped and must not contain quotes.
std::string UnifierScene(bool enabled, const std::vector<std::string>& flipperNames) {
    std::string objects = R"({"name": "Unifier", "components": [{"type": "LegParameterUnifier", "leftMotorSpeed": 700,
      "rightMotorSpeed": -600, "enableUnification": )" +
                          std::string(enabled ? "true" : "false") + "}]}";
    int index = 0;
    for (const std::string& name : flipperNames) {
        const std::string id = "f" + std::to_string(index++);
        objects += R"(, {"id": ")" + id + R"(", "name": ")" + name + R"(", "components": [
          {"type": "Rigidbody2D", "gravityScale": 0}, {"type": "BoxCollider2D"},
          {"type": "HingeJoint2D", "useMotor": true}, {"type": "SpriteRenderer"},
          {"type": "Flipper", "motorSpeed": 123,
           "hingeJoint2D": {"ref": ")" +
                   id + R"(", "component": "HingeJoint2D"},
           "spriteRenderer": {"ref": ")" +
                   id + R"(", "component": "SpriteRenderer"}}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

float SpeedOf(const char* name) { return GameObject::Find(name)->GetComponent<Flipper>()->GetMotorSpeed(); }

}  // namespace

TEST(LegParameterUnifier, ChoosesTheSpeedByNameLeftFirst) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(UnifierScene(true, {"LeftEar", "RightLeg", "LeftRightEar", "Tail", "leftEar"})))
        << world.LogText();
    const struct {
        const char* name;
        float speed;
    } cases[] = {{"LeftEar", 700}, {"RightLeg", -600}, {"LeftRightEar", 700}, {"Tail", 123}, {"leftEar", 123}};
    // Left is tried before right, so LeftRightEar gets 700. Matching is case-sensitive: leftEar is
    // not recognised and keeps 123, as Tail does. No frame has run, so loading alone applied the
    // speeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SpeedOf(c.name), c.speed);
    }
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[LegParameterUnifier] Tail: 左右が判定できません。スキップします。"));
    EXPECT_TRUE(
        world.HasLog(LogLevel::Warning, "[LegParameterUnifier] leftEar: 左右が判定できません。スキップします。"));
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "motorSpeed 123")) << "change lines are off";
    // The speeds were in place before any flipper drove its motor.
    world.Step();
    // Rest negates the speed, so 700 appears as -700; the scene's own 123 would have given -123.
    EXPECT_EQ(GameObject::Find("LeftEar")->GetComponent<engine::HingeJoint2D>()->motor().motorSpeed, -700.0f);
}

TEST(LegParameterUnifier, ReportsWhenDisabledOrWhenThereIsNothingToUnify) {
    {
        World world;
        ASSERT_TRUE(world.LoadSceneText(UnifierScene(false, {"LeftEar"}))) << world.LogText();
        EXPECT_TRUE(world.HasLog(LogLevel::Info, "[LegParameterUnifier] 統一処理は無効化されています"));
        EXPECT_EQ(SpeedOf("LeftEar"), 123.0f);
    }
    {
        World world;
        ASSERT_TRUE(world.LoadSceneText(UnifierScene(true, {}))) << world.LogText();
        EXPECT_TRUE(world.HasLog(LogLevel::Warning, "[LegParameterUnifier] Flipperが見つかりませんでした"));
    }
}

TEST(LegParameterUnifier, ListsTheCurrentSpeeds) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(UnifierScene(true, {"LeftEar", "RightEar"}))) << world.LogText();
    // Called by hand after loading, so the listing shows the unified speeds and not the 123 from
    // the scene text.
    engine::FindObjectOfType<game::LegParameterUnifier>()->LogCurrentParameters();
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "=== 現在の足パラメータ ==="));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "LeftEar: motorSpeed = 700"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "RightEar: motorSpeed = -600"));
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "========================"));
}
