/*
 * Checks how PhysicsWorld turns frame time into fixed steps of 0.02 s and which gravity those
 * steps use. Frame time is scaled, collected and spent in whole steps, at most eight per frame,
 * with the excess thrown away. Gravity starts at a default and can be replaced by code or by a
 * scene's "gravity" key, while a scene without the key, or one that fails to load, leaves it as it
 * was.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// Asks the current runtime, so the caller must have a World alive before calling this.
PhysicsWorld& Physics() { return Runtime::Current().GetSystem<PhysicsWorld>(); }

TEST(PhysicsWorld, RunsOneFixedStepPerFiftiethOfScaledTimeAtMostEightPerFrame) {
    struct Case {
        const char* name;
        float deltaTime;
        float timeScale;
        int frames;
        std::int64_t steps;
    };
    // Expected steps are frames × deltaTime × timeScale / 0.02 as long as a frame stays under the
    // cap. Sixty frames of 1/60 s make one second and so 50 steps, though a single frame is
    // shorter than a step. A 1 s frame would need 50 steps and gets 8, so three of them give 24.
    const Case cases[] = {
        {"one step per 0.02 s frame", 0.02f, 1.0f, 10, 10},
        {"half-step frames pair up", 0.01f, 1.0f, 10, 5},
        {"60 Hz frames carry the remainder", 1.0f / 60.0f, 1.0f, 60, 50},
        {"long frames take several steps", 0.05f, 1.0f, 4, 10},
        {"time scale slows the steps", 0.02f, 0.5f, 10, 5},
        {"paused time takes no step", 0.02f, 0.0f, 10, 0},
        {"a 1 s frame is capped at 8", 1.0f, 1.0f, 1, 8},
        {"the cap drops the rest of the frame", 1.0f, 1.0f, 3, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(c.deltaTime);
        world.runtime().SetTimeScale(c.timeScale);
        // Fetched before the frames run, so the system is present to count them from the first
        // one.
        PhysicsWorld& physics = Physics();
        world.Step(c.frames);
        EXPECT_EQ(physics.stepCount(), c.steps);
    }
}

TEST(PhysicsWorld, AfterACappedFrameTheNextFrameStartsFresh) {
    World world;
    PhysicsWorld& physics = Physics();
    // Half a second holds 25 steps: 8 run and 17 are dropped.
    world.SetDeltaTime(0.5f);
    world.Step();
    EXPECT_EQ(physics.stepsLastFrame(), 8);
    world.SetDeltaTime(0.02f);
    world.Step();
    EXPECT_EQ(physics.stepsLastFrame(), 1) << "the 17 steps beyond the cap are not owed to later frames";
}

TEST(PhysicsWorld, CappedFrameMovesBodiesAsFarAsEightSteps) {
    // Builds a separate world per call, so the two runs compared below share no state, and returns
    // the fall speed of a lone body.
    auto fallAfter = [](float frameTime, int frames) {
        World world;
        world.SetDeltaTime(frameTime);
        GameObject& ball = world.CreateObject("Ball");
        ball.AddComponent<Rigidbody2D>();
        world.Step(frames);
        return ball.GetComponent<Rigidbody2D>()->velocity().y;
    };
    // Eight 0.02 s steps of free fall: v = -9.81 * 0.16.
    EXPECT_NEAR(fallAfter(1.0f, 1), -9.81f * 0.16f, 1e-4f);
    // One long capped frame and eight frames of a single step must agree to within float rounding,
    // since both run the same eight steps.
    EXPECT_FLOAT_EQ(fallAfter(1.0f, 1), fallAfter(0.02f, 8));
}

TEST(PhysicsWorld, GravityDefaultsAndCanBeSetByCode) {
    World world;
    EXPECT_EQ(Physics2D::gravity(), Vec2(0.0f, -9.81f));
    world.SetDeltaTime(0.02f);
    GameObject& ball = world.CreateObject("Ball");
    auto& body = ball.AddComponent<Rigidbody2D>();
    // Set after the body exists, to show that gravity is not fixed when a body is created. Fifty
    // steps of 0.02 s at 2 units per second squared give a speed of 2 along x, and nothing of the
    // default pull remains along y.
    Physics2D::SetGravity({2.0f, 0.0f});
    world.Step(50);
    EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 1e-6f);
}

TEST(PhysicsWorld, SceneGravityKeyAppliesWhenTheSceneBecomesActive) {
    World world;
    world.SetDeltaTime(0.02f);
    ASSERT_TRUE(world.LoadSceneText(R"({"gravity": [0, -20],
      "objects": [{"name": "Ball", "components": [{"type": "Rigidbody2D"}]}]})"))
        << world.LogText();
    EXPECT_EQ(Physics2D::gravity(), Vec2(0.0f, -20.0f));
    world.Step(50);
    EXPECT_NEAR(GameObject::Find("Ball")->GetComponent<Rigidbody2D>()->velocity().y, -20.0f, 1e-3f);

    // A scene without the key keeps the gravity in force.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": []})"));
    // A frame runs before gravity is read, so that a change applied late, as the new scene takes
    // over, would be noticed.
    world.Step();
    EXPECT_EQ(Physics2D::gravity(), Vec2(0.0f, -20.0f));
}

TEST(PhysicsWorld, SceneThatFailsToLoadLeavesGravityAlone) {
    World world;
    EXPECT_FALSE(
        world.LoadSceneText(R"({"gravity": [0, -1], "objects": [{"components": [{"type": "NoSuchThing"}]}]})"));
    // Gives a wrongly kept gravity of -1 the chance to take effect before the check.
    world.Step();
    EXPECT_EQ(Physics2D::gravity(), Vec2(0.0f, -9.81f));
}

TEST(PhysicsWorld, BadGravityKeyIsALoadErrorNamingTheKey) {
    World world;
    EXPECT_FALSE(world.LoadSceneText(R"({"gravity": "down", "objects": []})"));
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "gravity")) << world.LogText();
}

}  // namespace
}  // namespace engine::testing
