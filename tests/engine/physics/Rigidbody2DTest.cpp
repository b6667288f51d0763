/*
 * Runs Rigidbody2D through a live world and checks both directions of its link with the Transform:
 * simulated motion is written back to the transform, and transform changes made by code teleport
 * or reshape the body. The other tests cover mass, frozen axes, kinematic moves, disabling,
 * destroying and late adding of bodies, and refusal of non-finite values. They share a fixture in
 * which one frame is one fixed step, so expected positions follow from simple sums over 0.02 s
 * steps.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/physics/PhysicsProbe.h"

namespace engine::testing {
namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own world and
// default gravity.
class PhysicsRigidbody : public ::testing::Test {
protected:
    void SetUp() override { world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime); }

    // The box is 1 unit high and centred half a unit below top, so its upper face lies at y = top.
    // It reaches from x = -10 to 10 and has no rigidbody, which makes it static.
    GameObject& Ground(float top = 0.0f) {
        GameObject& ground = world.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, top - 0.5f, 0.0f});
        ground.AddComponent<BoxCollider2D>().SetSize({20.0f, 1.0f});
        return ground;
    }
    // A ball of radius r that has settled on Ground() has its centre at y = r, so 0.25 by default.
    // The body is added first, so the collider finds it at once.
    GameObject& Ball(Vec3 at, float radius = 0.25f) {
        GameObject& ball = world.CreateObject("Ball");
        ball.transform().SetPosition(at);
        ball.AddComponent<Rigidbody2D>();
        ball.AddComponent<CircleCollider2D>().SetRadius(radius);
        return ball;
    }

    World world;
};

TEST_F(PhysicsRigidbody, FreeFallFollowsBodyTypeAndGravityScale) {
    struct Case {
        const char* name;
        RigidbodyType2D type;
        float gravityScale;
        float expectedVelocityY;  // after 1 s
    };
    const Case cases[] = {
        {"dynamic", RigidbodyType2D::Dynamic, 1.0f, -9.81f},
        {"double gravity", RigidbodyType2D::Dynamic, 2.0f, -19.62f},
        {"floating", RigidbodyType2D::Dynamic, 0.0f, 0.0f},
        {"kinematic ignores gravity", RigidbodyType2D::Kinematic, 1.0f, 0.0f},
        {"static never moves", RigidbodyType2D::Static, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ball = Ball({0.0f, 10.0f, 0.0f});
        auto* body = ball.GetComponent<Rigidbody2D>();
        // The type is changed on a body that already has its collider, so this covers switching as
        // well as the behaviour of each type.
        body->SetBodyType(c.type);
        body->SetGravityScale(c.gravityScale);
        world.Advance(1.0f);
        EXPECT_NEAR(body->velocity().y, c.expectedVelocityY, 1e-3f);
        // Semi-implicit Euler over n steps of h: y drops by g h² n(n+1)/2.
        const float h = PhysicsWorld::kFixedDeltaTime;
        // After n = 50 steps v = g·h·n, so the drop g·h²·n(n+1)/2 equals v·h·(n+1)/2, which is the
        // term used here. For v = -9.81 that is -9.81 × 0.02 × 25.5 = -5.003, putting the ball
        // near y = 4.997.
        EXPECT_NEAR(ball.transform().position().y, 10.0f + c.expectedVelocityY * h * 51.0f / 2.0f, 1e-3f);
        Destroy(ball);
        // Lets the destruction take effect before the next case puts a ball in the same place.
        world.Step();
    }
}

TEST_F(PhysicsRigidbody, WriteBackSetsPositionAndRotationAndKeepsZ) {
    Physics2D::SetGravity({0.0f, 0.0f});
    GameObject& box = world.CreateObject("Box");
    box.transform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& body = box.AddComponent<Rigidbody2D>();
    box.AddComponent<BoxCollider2D>();
    // With the default drag the spin would fade and the box would stop short of a quarter turn.
    body.SetAngularDrag(0.0f);
    body.SetVelocity({2.0f, 0.0f});
    body.SetAngularVelocity(90.0f);
    world.Advance(1.0f);
    EXPECT_NEAR(box.transform().position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(box.transform().position().y, 2.0f, 1e-4f);
    // Compared exactly: the simulation is two-dimensional, so write-back must carry z over
    // untouched.
    EXPECT_EQ(box.transform().position().z, 3.0f);
    EXPECT_NEAR(box.transform().rotationZ(), 90.0f, 0.05f);
    EXPECT_NEAR(body.angularVelocity(), 90.0f, 1e-3f);
}

TEST_F(PhysicsRigidbody, MovingTheTransformTeleportsEvenASleepingBody) {
    Ground();
    // Starts 0.05 above its resting height, so it settles quickly and has most of the 3 s to fall
    // asleep.
    GameObject& ball = Ball({0.0f, 0.3f, 0.0f});
    auto* body = ball.GetComponent<Rigidbody2D>();
    world.Advance(3.0f);
    ASSERT_FALSE(body->IsAwake()) << "a ball at rest falls asleep";

    // x = 5 is still above the ground, so the ball can land again at the same height.
    ball.transform().SetPosition({5.0f, 4.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(body->position().x, 5.0f, 1e-5f);
    EXPECT_LT(body->position().y, 4.0f) << "awake and falling from the new place";
    world.Advance(2.0f);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 0.25f, 0.02f);

    // Rotation alone is changed here, to show that it teleports the body just as a new position
    // does.
    ball.transform().SetRotationZ(45.0f);
    world.Step();
    EXPECT_NEAR(body->rotation(), 45.0f, 0.5f);
}

TEST_F(PhysicsRigidbody, MovingAParentTeleportsTheChildBody) {
    GameObject& holder = world.CreateObject("Holder");
    GameObject& ball = Ball({1.0f, 0.0f, 0.0f});
    ball.transform().SetParent(&holder.transform());
    // Without gravity a change in y can come only from the parent.
    Physics2D::SetGravity({0.0f, 0.0f});
    world.Step();
    // The ball's own local position stays the same; its world position changes through the parent,
    // and the body has to notice that.
    holder.transform().SetPosition({0.0f, 5.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(ball.GetComponent<Rigidbody2D>()->position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-5f);
}

TEST_F(PhysicsRigidbody, MassIsTheBodysWhateverItsShape) {
    Physics2D::SetGravity({0.0f, 0.0f});
    struct Case {
        float mass;
        float radius;
    };
    // If mass came from area, the radius 2 ball would be 64 times as heavy as the radius 0.25 one.
    // Both are set to 4 and must gain the same speed.
    for (const Case c : {Case{1.0f, 0.25f}, Case{4.0f, 0.25f}, Case{4.0f, 2.0f}}) {
        SCOPED_TRACE(::testing::Message() << "mass " << c.mass << " radius " << c.radius);
        GameObject& ball = Ball({0.0f, 0.0f, 0.0f}, c.radius);
        auto* body = ball.GetComponent<Rigidbody2D>();
        body->SetMass(c.mass);
        body->AddImpulse({2.0f, 0.0f});
        // Read without a step in between: an impulse changes the velocity at once, by impulse /
        // mass, so 2 / 4 = 0.5 for the heavier balls.
        EXPECT_NEAR(body->velocity().x, 2.0f / c.mass, 1e-5f);
        Destroy(ball);
        world.Step();
    }
}

TEST_F(PhysicsRigidbody, FrozenAxesAndRotationStayPut) {
    Physics2D::SetGravity({0.0f, -9.81f});
    GameObject& ball = Ball({0.0f, 5.0f, 0.0f});
    auto* body = ball.GetComponent<Rigidbody2D>();
    body->SetFreezePositionY(true);
    body->SetFreezeRotation(true);
    body->SetVelocity({1.0f, 0.0f});
    // Large enough to spin a free ball visibly, so an unchanged rotation shows that the freeze
    // holds.
    body->AddTorque(100.0f, ForceMode2D::Impulse);
    world.Advance(1.0f);
    EXPECT_NEAR(ball.transform().position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().x, 1.0f, 1e-3f);
    // Exact, since a frozen rotation must not drift even by rounding.
    EXPECT_EQ(ball.transform().rotationZ(), 0.0f);
}

TEST_F(PhysicsRigidbody, KinematicMovePositionArrivesInOneStepAndKeepsItsVelocity) {
    GameObject& paddle = world.CreateObject("Paddle");
    auto& body = paddle.AddComponent<Rigidbody2D>();
    body.SetBodyType(RigidbodyType2D::Kinematic);
    paddle.AddComponent<BoxCollider2D>();
    // Puts the body into the world at the origin before it is told to move.
    world.Step();
    body.MovePosition({1.0f, 0.5f});
    body.MoveRotation(30.0f);
    world.Step();
    EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-4f);
    EXPECT_NEAR(paddle.transform().position().y, 0.5f, 1e-4f);
    EXPECT_NEAR(paddle.transform().rotationZ(), 30.0f, 1e-2f);
    // Covering 1 unit along x in a 0.02 s step amounts to a speed of 50, and none of it may remain
    // in the reported velocity afterwards.
    EXPECT_EQ(body.velocity(), Vec2(0.0f, 0.0f));
    world.Step(5);
    EXPECT_NEAR(paddle.transform().position().x, 1.0f, 1e-4f) << "the move does not carry on";
}

TEST_F(PhysicsRigidbody, ScaleSizesTheCollidersAndAScaleChangeReshapesThem) {
    struct Case {
        const char* name;
        // A circle cannot be stretched, so its radius is multiplied by the larger of |x| and |y|.
        // For {-3, 1} that gives 0.5 × 3 = 1.5; the sign must not count, or the radius would be
        // negative.
        Vec3 scale;
        float restingHeight;  // of the centre of a radius 0.5 circle
    };
    const Case cases[] = {
        {"unscaled", {1, 1, 1}, 0.5f},
        {"doubled", {2, 2, 1}, 1.0f},
        {"the larger of |x| and |y|", {-3, 1, 1}, 1.5f},
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& ball = Ball({0.0f, 3.0f, 0.0f}, 0.5f);
        // Set after the collider exists, so the shape has to be rebuilt with the new scale.
        ball.transform().SetLocalScale(c.scale);
        world.Advance(2.5f);
        EXPECT_NEAR(ball.transform().position().y, c.restingHeight, 0.02f);
        Destroy(ball);
        world.Step();
    }

    // An egg growing in place keeps its one contact with the ground while it grows.
    GameObject& egg = Ball({0.0f, 0.6f, 0.0f}, 0.5f);
    // Added while the egg is still 0.1 above the ground, so the probe sees the first touch as
    // well.
    egg.AddComponent<PhysicsProbe>();
    world.Advance(1.0f);
    for (int i = 1; i <= 10; ++i) {
        // Goes from 1.1 to 2.0 in steps of 0.1, ending with a radius of 0.5 × 2 = 1, hence the
        // resting height of 1 below.
        egg.transform().SetLocalScale({1.0f + 0.1f * i, 1.0f + 0.1f * i, 1.0f});
        world.Step(3);
    }
    world.Advance(1.0f);
    EXPECT_NEAR(egg.transform().position().y, 1.0f, 0.02f);
    // A reshape that dropped the old contact and made a new one would add further events to this
    // list.
    EXPECT_EQ(egg.GetComponent<PhysicsProbe>()->Kinds(), "CollisionEnter(Ground) ");
}

TEST_F(PhysicsRigidbody, StaticColliderFollowsItsTransformWhenCodeMovesIt) {
    GameObject& ground = Ground();
    GameObject& ball = Ball({0.0f, 1.0f, 0.0f});
    world.Advance(1.5f);
    ASSERT_NEAR(ball.transform().position().y, 0.25f, 0.02f);
    // Moves the ground's upper face from 0 to -3, so the ball should come to rest at -3 + 0.25 =
    // -2.75. It has been lying still for about a second and must start falling again when its
    // support goes.
    ground.transform().SetPosition({0.0f, -3.5f, 0.0f});
    world.Advance(2.0f);
    EXPECT_NEAR(ball.transform().position().y, -2.75f, 0.02f);
    // Following the transform must not give the ground a body of its own.
    EXPECT_EQ(ground.GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsRigidbody, DisabledRigidbodyTakesItsCollidersOutAndKeepsItsVelocity) {
    Ground();
    Physics2D::SetGravity({0.0f, 0.0f});
    GameObject& ball = Ball({0.0f, 0.24f, 0.0f});
    auto* body = ball.GetComponent<Rigidbody2D>();
    auto* collider = ball.GetComponent<CircleCollider2D>();
    body->SetVelocity({1.0f, 0.0f});
    world.Step();
    body->SetEnabled(false);
    EXPECT_FALSE(body->isSimulated());
    EXPECT_FALSE(collider->isInWorld()) << "a collider waits for its disabled rigidbody, it does not turn static";
    world.Step(10);
    // One step at speed 1 moved the ball 0.02 before the body was disabled; the ten frames since
    // must add nothing.
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-4f) << "not simulated: it stays";
    body->SetEnabled(true);
    // Enabling the body brings the collider back immediately, with no frame in between.
    EXPECT_TRUE(collider->isInWorld());
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsRigidbody, VelocitiesSetWhileOutOfTheWorldAreWhatTheBodyComesBackWith) {
    Physics2D::SetGravity({0.0f, 0.0f});
    GameObject& ball = Ball({0.0f, 2.0f, 0.0f});
    auto* body = ball.GetComponent<Rigidbody2D>();
    body->SetVelocity({1.0f, 0.0f});
    world.Step();
    ball.SetActive(false);
    // Both velocities are set while the object is inactive. They must replace the 1.0 it had when
    // it left, be readable straight away and be handed to the simulation on return.
    body->SetVelocity({-2.0f, 0.5f});
    body->SetAngularVelocity(90.0f);
    EXPECT_EQ(body->velocity(), Vec2(-2.0f, 0.5f));
    EXPECT_EQ(body->angularVelocity(), 90.0f);
    // The first step already moved the ball by 0.02, so the later distance is measured from here:
    // -2 × 0.5 s = -1.
    const float x = ball.transform().position().x;
    ball.SetActive(true);
    EXPECT_NEAR(body->velocity().x, -2.0f, 1e-5f);
    EXPECT_NEAR(body->angularVelocity(), 90.0f, 1e-3f);
    world.Advance(0.5f);
    EXPECT_NEAR(ball.transform().position().x, x - 1.0f, 0.01f);
    EXPECT_NEAR(ball.transform().rotationZ(), 45.0f, 1.0f) << "less a little for the default angular drag";
}

TEST_F(PhysicsRigidbody, DestroyedRigidbodyLeavesItsCollidersStatic) {
    GameObject& ball = Ball({0.0f, 2.0f, 0.0f});
    Destroy(*ball.GetComponent<Rigidbody2D>());
    world.Step();
    auto* collider = ball.GetComponent<CircleCollider2D>();
    EXPECT_TRUE(collider->isInWorld());
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    GameObject& other = Ball({0.0f, 4.0f, 0.0f});
    world.Advance(2.0f);
    // Two radii of 0.25 stacked on a centre at y = 2 give 2.5. Both balls share x = 0, so the
    // upper one balances on the lower.
    EXPECT_NEAR(other.transform().position().y, 2.5f, 0.02f) << "it lands on the now static ball";
    // Exact, so not even the frame that removed the body may have let the ball fall.
    EXPECT_EQ(ball.transform().position().y, 2.0f);
}

TEST_F(PhysicsRigidbody, ARigidbodyAddedLaterTakesOverTheStaticCollider) {
    Ground();
    GameObject& crate = world.CreateObject("Crate");
    crate.transform().SetPosition({0.0f, 3.0f, 0.0f});
    auto& box = crate.AddComponent<BoxCollider2D>();
    world.Step(10);
    EXPECT_EQ(crate.transform().position().y, 3.0f);
    auto& body = crate.AddComponent<Rigidbody2D>();
    // Checked before the next step: the collider changes hands as the body is added.
    EXPECT_EQ(box.attachedRigidbody(), &body);
    world.Advance(2.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsRigidbody, MovingAChildColliderRelativeToItsBodyReshapesTheBody) {
    Ground();
    GameObject& rabbit = world.CreateObject("Rabbit");
    rabbit.transform().SetPosition({0.0f, 3.0f, 0.0f});
    // The rabbit stands on one round foot and would topple if it could turn.
    rabbit.AddComponent<Rigidbody2D>().SetFreezeRotation(true);
    GameObject& foot = world.CreateObject("Foot");
    foot.transform().SetParent(&rabbit.transform(), false);
    // The foot's lowest point is 1 + 0.5 = 1.5 below the rabbit's centre, which gives the first
    // resting height; moved to -2 it gives 2.5.
    foot.transform().SetLocalPosition({0.0f, -1.0f, 0.0f});
    foot.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    world.Advance(2.0f);
    ASSERT_NEAR(rabbit.transform().position().y, 1.5f, 0.02f);
    // This pushes the foot's lowest point 1 unit below the ground's face, and the contact has to
    // lift the whole body out.
    foot.transform().SetLocalPosition({0.0f, -2.0f, 0.0f});
    world.Advance(2.0f);
    EXPECT_NEAR(rabbit.transform().position().y, 2.5f, 0.02f) << "the longer leg lifts it";
}

TEST_F(PhysicsRigidbody, NonFiniteValuesFromCodeAreRefusedInsteadOfReachingBox2D) {
    GameObject& ball = Ball({0.0f, 2.0f, 0.0f});
    auto* body = ball.GetComponent<Rigidbody2D>();
    world.Step();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    body->SetVelocity({nan, 0.0f});
    body->AddForce({0.0f, std::numeric_limits<float>::infinity()});
    // A refused velocity leaves the old finite one in place. One NaN inside the solver would
    // spread to whatever the body touches.
    EXPECT_TRUE(std::isfinite(body->velocity().x));
    ball.transform().SetPosition({nan, 1.0f, 0.0f});
    world.Step(5);
    EXPECT_TRUE(std::isfinite(body->position().x));
    // The bad position stays on the transform for five frames but is reported once, so a lasting
    // fault does not flood the log.
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "non-finite pose"), 1) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "non-finite velocity"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "non-finite force"), 1);
    // The refusal must not be permanent: a finite position is accepted by the same body in the
    // next frame.
    ball.transform().SetPosition({1.0f, 1.0f, 0.0f});
    world.Step();
    EXPECT_NEAR(body->position().x, 1.0f, 1e-5f) << "a finite move works again";
}

}  // namespace
}  // namespace engine::testing
