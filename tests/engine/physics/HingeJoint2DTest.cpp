/*
 * Swings an ear on a HingeJoint2D and checks its motor, limits, connected body and its survival
 * when objects are destroyed or deactivated. The scene gives the ear no connected body, so the
 * hinge pins it to a fixed point of the world unless a test connects the rabbit. Settings are
 * changed through the hinge, then the world is advanced, and the result is read from the joint's
 * angle and speed and from the ear's transform.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// An ear: a 2 × 0.2 flipper hinged at its object's origin, its blade reaching out to the right.
constexpr const char* kEarScene = R"({
  "objects": [
    {"id": "rabbit", "name": "Rabbit", "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"}]},
    {"name": "Ear", "transform": {"position": [0.5, 0]},
     "components": [
       {"type": "Rigidbody2D", "gravityScale": 0, "angularDrag": 0},
       {"type": "BoxCollider2D", "size": [2, 0.2], "offset": [1, 0]},
       {"type": "HingeJoint2D", "anchor": [0, 0], "useMotor": true,
        "motor": {"motorSpeed": 300, "maxMotorTorque": 10000},
        "useLimits": true, "limits": {"min": -30, "max": 30}}]}
  ]
})";

class PhysicsHinge : public ::testing::Test {
protected:
    // The ear starts with no gravity and no angular drag, so only the motor, the limits or a moved
    // connected body can disturb it.
    void SetUp() override {
        world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
        ASSERT_TRUE(world.LoadSceneText(kEarScene)) << world.LogText();
        ear = GameObject::Find("Ear");
        rabbit = GameObject::Find("Rabbit");
        hinge = ear->GetComponent<HingeJoint2D>();
    }

    World world;
    GameObject* ear = nullptr;
    GameObject* rabbit = nullptr;
    HingeJoint2D* hinge = nullptr;
};

// A strong motor can push past a limit by about 2 degrees.
constexpr float kLimitSlack = 2.5f;

TEST_F(PhysicsHinge, MotorSwingsToTheUpperLimitAndBackWhenItsSpeedIsNegated) {
    // At 300 degrees a second the 30 degree limit is about 0.1 s away, so after a second the ear
    // has long been pressed against it.
    world.Advance(1.0f);
    ASSERT_TRUE(hinge->isConnected());
    EXPECT_NEAR(hinge->jointAngle(), 30.0f, kLimitSlack);
    // The joint angle is the world's turn relative to the ear, so the ear itself turned clockwise.
    EXPECT_NEAR(ear->transform().rotationZ(), -30.0f, kLimitSlack);
    EXPECT_NEAR(ear->transform().position().x, 0.5f, 0.01f) << "it turns about its hinge";
    EXPECT_NEAR(ear->transform().position().y, 0.0f, 0.01f);

    // This is a copy: changing the speed reaches the hinge only through SetMotor.
    JointMotor2D motor = hinge->motor();
    motor.motorSpeed = -motor.motorSpeed;
    hinge->SetMotor(motor);
    // The speed is read while the ear is still swinging. The 60 degrees to the other limit take
    // about 0.2 s, after which it would be stopped there.
    world.Step(2);
    EXPECT_LT(hinge->jointSpeed(), 0.0f) << "on its way down";
    world.Advance(1.0f);
    EXPECT_NEAR(hinge->jointAngle(), -30.0f, kLimitSlack);
    EXPECT_NEAR(ear->transform().rotationZ(), 30.0f, kLimitSlack);
    EXPECT_EQ(hinge->motor().motorSpeed, -300.0f);
}

TEST_F(PhysicsHinge, WithoutLimitsTheMotorKeepsTurningAtItsSpeed) {
    hinge->SetUseLimits(false);
    world.Advance(1.0f);
    EXPECT_NEAR(hinge->jointSpeed(), 300.0f, 1.0f);
    // About 300 degrees in one second. A value above 180 also shows that the joint angle is not
    // wrapped into half a turn either way.
    EXPECT_GT(hinge->jointAngle(), 250.0f);
}

TEST_F(PhysicsHinge, ConnectedBodyCarriesTheHingeAlong) {
    // Without the motor only the rabbit can move the ear.
    hinge->SetUseMotor(false);
    hinge->SetConnectedBody(rabbit->GetComponent<Rigidbody2D>());
    rabbit->GetComponent<Rigidbody2D>()->SetVelocity({1.0f, 0.0f});
    world.Advance(1.0f);
    ASSERT_TRUE(hinge->isConnected());
    // The connected anchor was taken where the ear's hinge was, 0.5 right of the rabbit.
    EXPECT_NEAR(hinge->connectedAnchor().x, 0.5f, 1e-5f);
    // The rabbit is kinematic and covers 1 m/s * 1 s = 1 m. The ear keeps its 0.5 lead and ends at
    // 1.5.
    EXPECT_NEAR(rabbit->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(ear->transform().position().x, 1.5f, 0.01f);
}

TEST_F(PhysicsHinge, DestroyedConnectedBodyLeavesTheHingeConnectingNothing) {
    hinge->SetConnectedBody(rabbit->GetComponent<Rigidbody2D>());
    world.Step();
    ASSERT_TRUE(hinge->isConnected());
    Destroy(*rabbit);
    world.Step(3);
    // Losing the connected body is not the same as never having had one: connectedBody is null in
    // both cases, but here the hinge must not pin the ear to the world instead.
    EXPECT_FALSE(hinge->isConnected());
    EXPECT_EQ(hinge->connectedBody(), nullptr);
    EXPECT_EQ(hinge->jointAngle(), 0.0f);
    // Free now: with gravity it falls instead of hanging on the hinge.
    ear->GetComponent<Rigidbody2D>()->SetGravityScale(1.0f);
    // A second of free fall is about 4.9 m, clearly past the -3 that is checked.
    world.Advance(1.0f);
    EXPECT_LT(ear->transform().position().y, -3.0f);
    EXPECT_FALSE(hinge->isConnected());
}

TEST_F(PhysicsHinge, ADeactivatedEarComesBackOnItsHinge) {
    world.Advance(0.5f);
    ear->SetActive(false);
    // The joint goes as soon as the ear is deactivated, with no step in between, and is back after
    // the first step once the ear is active.
    EXPECT_FALSE(hinge->isConnected());
    ear->transform().SetPosition({3.0f, 3.0f, 0.0f});
    ear->SetActive(true);
    world.Step();
    EXPECT_TRUE(hinge->isConnected());
    // The ear was moved to (3, 3) while inactive, so the hinge needs some time to pull it back.
    world.Advance(0.5f);
    // Pinned to the world point the hinge was first made at.
    EXPECT_NEAR(ear->transform().position().x, 0.5f, 0.05f);
    EXPECT_NEAR(ear->transform().position().y, 0.0f, 0.05f);
}

TEST(PhysicsHingeSetup, AHingeWithoutARigidbodyOnItsObjectSaysSo) {
    World world;
    GameObject& object = world.CreateObject("Lonely");
    object.AddComponent<HingeJoint2D>();
    // The error must appear once, not once per step.
    world.Step(3);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[Physics] HingeJoint2D on 'Lonely': a hinge needs a Rigidbody2D"), 1)
        << world.LogText();
}

}  // namespace
}  // namespace engine::testing
