/*
 * Runs small scenes through the physics world and checks which contact callbacks reach which
 * object, when they arrive and what they can see. A PhysicsProbe on each watched object records
 * its callbacks, and the tests read those records after advancing the world. Counts add up from
 * the start of a test, so a second Enter after Land means one new contact. Some tests also hang a
 * hook on the probe to change, destroy or create things from inside a callback.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/PhysicsProbe.h"

namespace engine::testing {
namespace {

// A ball (radius 0.25) above a static ground whose top is at y = 0; frames of one physics step each.
class PhysicsBallOnGround : public ::testing::Test {
protected:
    // With the frame time equal to the physics step, world.Step() runs one physics step, so a test
    // can tell what happens inside a call from what needs a step. A failed ASSERT in SetUp keeps
    // the test body from running on null pointers.
    void SetUp() override {
        world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
        ASSERT_TRUE(world.LoadSceneText(kBallOverGroundScene)) << world.LogText();
        ball = GameObject::Find("Ball");
        ground = GameObject::Find("Ground");
        ASSERT_TRUE(ball && ground);
        ballProbe = ball->GetComponent<PhysicsProbe>();
        groundProbe = ground->GetComponent<PhysicsProbe>();
        ballCollider = ball->GetComponent<CircleCollider2D>();
        groundCollider = ground->GetComponent<BoxCollider2D>();
        body = ball->GetComponent<Rigidbody2D>();
    }
    // Lets the ball land and settle.
    void Land() {
        // The ball falls 1.25 m, which takes sqrt(2 * 1.25 / 9.81) = 0.5 s. The rest of the 3 s
        // lets it settle with its centre one radius, 0.25, above the ground.
        world.Advance(3.0f);
        ASSERT_EQ(ballProbe->Count("CollisionEnter"), 1) << ballProbe->Kinds();
        ASSERT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
    }

    World world;
    // Plain pointers to objects that live in the world. They do not notice a Destroy, so a test
    // that destroys one must look it up again or watch it through a Ref.
    GameObject* ball = nullptr;
    GameObject* ground = nullptr;
    PhysicsProbe* ballProbe = nullptr;
    PhysicsProbe* groundProbe = nullptr;
    CircleCollider2D* ballCollider = nullptr;
    BoxCollider2D* groundCollider = nullptr;
    Rigidbody2D* body = nullptr;
};

TEST_F(PhysicsBallOnGround, BouncingBallSeesTheResolvedUpwardVelocityInEnter) {
    ballCollider->SetBounciness(0.8f);
    // One second holds exactly one bounce: impact at about 0.5 s, then a rebound at 0.8 * 4.95 =
    // 3.96 m/s that stays in the air for 0.8 s. The next landing would come at about 1.3 s, so one
    // Exit is expected below.
    world.Advance(1.0f);

    // It falls 1.25 m before touching: sqrt(2 g h) = 4.95 m/s on impact.
    const float impact = std::sqrt(2.0f * 9.81f * 1.25f);
    const PhysicsProbe::Record* enter = ballProbe->First("CollisionEnter");
    ASSERT_NE(enter, nullptr) << ballProbe->Kinds();
    EXPECT_EQ(enter->other, "Ground");
    // The bound is half the ideal rebound, about 1.98 m/s. An unresolved velocity would be
    // negative here, near -4.95.
    EXPECT_GT(enter->ownVelocity.y, 0.5f * 0.8f * impact) << "the callback runs after the bounce was resolved";
    EXPECT_NEAR(enter->normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(enter->normal.y, 1.0f, 1e-4f) << "the normal points towards the receiver";
    EXPECT_NEAR(enter->relativeVelocity.y, impact, 0.1f * impact) << "ground minus ball, before the bounce";
    EXPECT_GE(enter->contactCount, 1);

    const PhysicsProbe::Record* groundEnter = groundProbe->First("CollisionEnter");
    ASSERT_NE(groundEnter, nullptr);
    EXPECT_EQ(groundEnter->other, "Ball");
    // The ground receives the same contact seen from its own side, so both the normal and the
    // relative velocity change sign.
    EXPECT_NEAR(groundEnter->normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(groundEnter->relativeVelocity.y, -impact, 0.1f * impact);
    // The ball left the ground again after the bounce.
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1) << ballProbe->Kinds();
}

TEST_F(PhysicsBallOnGround, RestingContactEntersOnceAndStaysTouching) {
    Land();
    // Two more seconds at rest must add nothing to the counts taken in Land; a contact that
    // flickered would show up as extra Enters and Exits.
    world.Advance(2.0f);
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 1);
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 0);
    EXPECT_EQ(groundProbe->Count("CollisionEnter"), 1);
    EXPECT_TRUE(ballCollider->IsTouching(*groundCollider));
    EXPECT_TRUE(groundCollider->IsTouching(*ballCollider));
}

TEST_F(PhysicsBallOnGround, IgnoreCollisionEndsTheContactWithExitsAndTheBallFallsThrough) {
    Land();
    Physics2D::IgnoreCollision(*ballCollider, *groundCollider);
    // The arguments are swapped on purpose: the ignored pair has no order.
    EXPECT_TRUE(Physics2D::GetIgnoreCollision(*groundCollider, *ballCollider));
    // The exits are checked after one step has run, unlike those of SetEnabled and SetActive,
    // which the tests below check straight after the call.
    world.Step();
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1) << ballProbe->Kinds();
    EXPECT_EQ(groundProbe->Count("CollisionExit"), 1) << groundProbe->Kinds();
    world.Advance(1.0f);
    // A second of free fall is about 4.9 m, so the ball ends far below the ground box, whose
    // underside is at y = -1.
    EXPECT_LT(ball->transform().position().y, -1.0f);
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 1) << "no new contact while ignored";

    // Told to meet again, they do (the ball is inside the ground box now, so they touch at once).
    ball->transform().SetPosition({0.0f, -0.3f, 0.0f});
    Physics2D::IgnoreCollision(*ballCollider, *groundCollider, false);
    world.Step();
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 2) << ballProbe->Kinds();
}

TEST_F(PhysicsBallOnGround, IgnoredBeforeTheyMeetTheyNeverTouch) {
    Physics2D::IgnoreCollision(*groundCollider, *ballCollider);
    world.Advance(2.0f);
    // No records at all: a pair ignored from the start yields neither an Enter nor a closing Exit.
    EXPECT_TRUE(ballProbe->records.empty()) << ballProbe->Kinds();
    EXPECT_LT(ball->transform().position().y, -1.0f);
}

TEST_F(PhysicsBallOnGround, DisablingAColliderEndsItsContactsAndEnablingPutsItBack) {
    Land();
    groundCollider->SetEnabled(false);
    // The exits arrive before SetEnabled returns, to both objects: both are still active.
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1) << ballProbe->Kinds();
    EXPECT_EQ(groundProbe->Count("CollisionExit"), 1) << groundProbe->Kinds();
    EXPECT_FALSE(ballCollider->IsTouching(*groundCollider));
    // Just a few steps, so the ball has sunk a little but is still within reach of the box when
    // the collider comes back.
    world.Step(3);
    EXPECT_LT(ball->transform().position().y, 0.25f) << "nothing holds the ball up";

    groundCollider->SetEnabled(true);
    // The exits came inside SetEnabled(false), but the new Enter is looked for only after a step.
    world.Step();
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 2) << ballProbe->Kinds();
    world.Advance(1.0f);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f) << "the ground holds it again";
}

TEST_F(PhysicsBallOnGround, DeactivatedSideGetsNoExitTheOtherSideDoes) {
    Land();
    ground->SetActive(false);
    // No step runs between SetActive and this check, so the ball's Exit must arrive during the
    // call. The ground is inactive by then and gets none.
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1) << ballProbe->Kinds();
    EXPECT_EQ(groundProbe->Count("CollisionExit"), 0) << groundProbe->Kinds();

    ground->SetActive(true);
    world.Step();
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 2) << ballProbe->Kinds();
}

TEST_F(PhysicsBallOnGround, DestroyingAnObjectMidContactSendsOneExitToTheOtherSide) {
    Land();
    Destroy(*ground);
    // The step carries the frame to its end, where the destroyed ground goes away. The ball's Exit
    // can still read the name of the object it parted from.
    world.Step();
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1) << ballProbe->Kinds();
    EXPECT_EQ(ballProbe->records.back().other, "Ground");
    EXPECT_EQ(GameObject::Find("Ground"), nullptr);
    world.Advance(1.0f);
    EXPECT_LT(ball->transform().position().y, -1.0f);
    // Still one: the object's removal must not send a second Exit for a contact that has already
    // ended.
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 1);
}

TEST_F(PhysicsBallOnGround, DestroyingTheOtherFromItsEnterIsSafe) {
    groundProbe->onCollisionEnter = [](PhysicsProbe&, const Collision2D& collision) {
        Destroy(collision.gameObject());
    };
    // The Ref turns false once the ball is gone, whereas the fixture's plain pointer would be left
    // dangling.
    Ref<GameObject> ballRef = ball;
    // Several steps per frame, so steps run after the Destroy and before the end of the frame.
    world.SetDeltaTime(8 * PhysicsWorld::kFixedDeltaTime);
    world.Step(10);
    EXPECT_FALSE(ballRef);
    EXPECT_EQ(groundProbe->Count("CollisionEnter"), 1);
    // The ground, which survives, still gets an Exit to match its Enter, and just one, although
    // more steps run in the same frame.
    EXPECT_EQ(groundProbe->Count("CollisionExit"), 1) << groundProbe->Kinds();
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST_F(PhysicsBallOnGround, CallbacksMayChangeVelocitiesDisableCollidersAndCreateObjects) {
    GameObject* made = nullptr;
    ballProbe->onCollisionEnter = [&](PhysicsProbe& self, const Collision2D&) {
        self.GetComponent<Rigidbody2D>()->SetVelocity({0.0f, 3.0f});
        GameObject& extra = GameObject::Create("Extra");
        extra.transform().SetPosition({3.0f, 1.0f, 0.0f});
        extra.AddComponent<Rigidbody2D>();
        extra.AddComponent<CircleCollider2D>();
        made = &extra;
    };
    // The ball lands at about 0.5 s and leaves at 3 m/s. At 0.7 s it still rises at roughly 3 -
    // 9.81 * 0.2 = 1 m/s, and its 0.6 s hop has not ended, so there is one Enter.
    world.Advance(0.7f);
    ASSERT_EQ(ballProbe->Count("CollisionEnter"), 1) << ballProbe->Kinds();
    ASSERT_NE(made, nullptr);
    EXPECT_GT(body->velocity().y, 0.0f) << "the set velocity took effect at once";
    EXPECT_TRUE(made->GetComponent<Rigidbody2D>()->isSimulated());
    const float extraStart = made->transform().position().y;
    world.Step(5);
    EXPECT_LT(made->transform().position().y, extraStart) << "the object made in the callback simulates";

    // A collider disabled from a callback ends its contacts in the same round of callbacks.
    ballProbe->onCollisionEnter = [](PhysicsProbe& self, const Collision2D&) {
        self.GetComponent<CircleCollider2D>()->SetEnabled(false);
    };
    world.Advance(2.0f);
    EXPECT_EQ(ballProbe->Count("CollisionEnter"), 2) << ballProbe->Kinds();
    // The first Exit is the hop off the ground, the second comes from disabling the collider at
    // the next landing. With no collider left the ball can't make a third contact.
    EXPECT_EQ(ballProbe->Count("CollisionExit"), 2) << ballProbe->Kinds();
    EXPECT_EQ(groundProbe->Count("CollisionExit"), 2) << groundProbe->Kinds();
}

TEST_F(PhysicsBallOnGround, AThrowingCallbackIsLoggedAndTheOtherSideStillHearsOfIt) {
    // The probe records the Enter before it runs this hook, so the exception leaves the engine's
    // delivery to the ball and must not stop the one to the ground.
    ballProbe->onCollisionEnter = [](PhysicsProbe&, const Collision2D&) { throw std::runtime_error("egg cracked"); };
    world.Advance(1.0f);
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "egg cracked")) << world.LogText();
    EXPECT_EQ(groundProbe->Count("CollisionEnter"), 1);
}

TEST(PhysicsContacts, TriggerReportsEnterAndExitOnceEachAndDoesNotPush) {
    World world;
    world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
    ASSERT_TRUE(world.LoadSceneText(R"({
      "objects": [
        {"name": "Gate", "components": [{"type": "BoxCollider2D", "size": [4, 0.5], "isTrigger": true},
                                        {"type": "PhysicsProbe"}]},
        {"name": "Ball", "transform": {"position": [0, 2]},
         "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25},
                        {"type": "PhysicsProbe"}]}
      ]
    })"))
        << world.LogText();
    auto* ball = GameObject::Find("Ball");
    auto* ballProbe = ball->GetComponent<PhysicsProbe>();
    auto* gateProbe = GameObject::Find("Gate")->GetComponent<PhysicsProbe>();
    // The ball overlaps the gate while its centre is between y = 0.5 and -0.5. In 1.5 s it falls
    // about 11 m from y = 2, well past the far side.
    world.Advance(1.5f);

    EXPECT_LT(ball->transform().position().y, -2.0f) << "passed through";
    // Both sides of the pair are checked, and neither may see a trigger as a collision.
    for (PhysicsProbe* probe : {ballProbe, gateProbe}) {
        SCOPED_TRACE(probe->gameObject().name());
        EXPECT_EQ(probe->Count("TriggerEnter"), 1) << probe->Kinds();
        EXPECT_EQ(probe->Count("TriggerExit"), 1) << probe->Kinds();
        EXPECT_EQ(probe->Count("CollisionEnter"), 0);
    }
    EXPECT_EQ(ballProbe->First("TriggerEnter")->other, "Gate");
    EXPECT_EQ(gateProbe->First("TriggerEnter")->other, "Ball");
    // Free fall for 1.5 s, undisturbed: v = g t.
    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity().y, -9.81f * 1.5f, 0.05f);
}

TEST(PhysicsContacts, ChildColliderReportsToItsObjectAndToTheRigidbodyObject) {
    World world;
    world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
    ASSERT_TRUE(world.LoadSceneText(R"({
      "objects": [
        {"name": "Ground", "transform": {"position": [0, -0.5]}, "components": [{"type": "BoxCollider2D", "size": [10, 1]}]},
        {"name": "Rabbit", "transform": {"position": [0, 3]},
         "components": [{"type": "Rigidbody2D"}, {"type": "PhysicsProbe"}],
         "children": [{"name": "Foot", "transform": {"position": [0, -1]},
                       "components": [{"type": "CircleCollider2D", "radius": 0.5}, {"type": "PhysicsProbe"}]}]}
      ]
    })"))
        << world.LogText();
    GameObject* rabbit = GameObject::Find("Rabbit");
    world.Advance(2.0f);
    // The foot (radius 0.5, one unit below the rabbit) stands on the ground.
    EXPECT_NEAR(rabbit->transform().position().y, 1.5f, 0.02f);
    // The body sits on the parent and the collider on the child, yet each of the two objects hears
    // of the contact exactly once.
    EXPECT_EQ(rabbit->GetComponent<PhysicsProbe>()->Count("CollisionEnter"), 1);
    EXPECT_EQ(rabbit->transform().GetChild(0)->gameObject().GetComponent<PhysicsProbe>()->Count("CollisionEnter"), 1);
    EXPECT_EQ(rabbit->transform().GetChild(0)->gameObject().GetComponent<CircleCollider2D>()->attachedRigidbody(),
              rabbit->GetComponent<Rigidbody2D>());
}

}  // namespace
}  // namespace engine::testing
