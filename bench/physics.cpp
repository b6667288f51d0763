// Steps one arcade scene, 50 balls bouncing in a closed box of 10 static boxes while two motor
// flippers swing, for 10 000 steps three ways: through our engine's frame loop, through PhysicsWorld::Step
// alone, and with bare Box2D building the same bodies. The ratio of ours to bare Box2D is our overhead
// (transform sync, contact recording and callback dispatch). Heap allocations inside the timed steps are
// counted too: a steady game should make none of its own.

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "bench/common/AllocationCounter.h"

namespace {

// Record divides by this count, and its counter is named "allocs_in_10k_steps", so a change here
// has to be carried into that name too.
constexpr int kSteps = 10000;
// Untimed steps let the balls drop and collide, and let containers grow, before the clock and the
// allocation count start. 500 is a multiple of 25, so the flip at timed step 0 comes 25 steps
// after the last warm-up flip at step 475, and the 20 warm-up flips leave each motor with the sign
// it was built with.
constexpr int kWarmUpSteps = 500;
constexpr int kStepsPerMotorFlip = 25;
constexpr float kStep = engine::PhysicsWorld::kFixedDeltaTime;

struct Box {
    float x, y, w, h, degrees;
};
// Floor, two walls, ceiling and six pegs.
constexpr Box kStaticBoxes[10] = {
    {0, -0.25f, 9, 0.5f, 0},    {-4.25f, 6, 0.5f, 12.5f, 0}, {4.25f, 6, 0.5f, 12.5f, 0}, {0, 12.25f, 9, 0.5f, 0},
    {-2.5f, 4, 1.2f, 0.2f, 20}, {2.5f, 4, 1.2f, 0.2f, -20},  {0, 6, 1.5f, 0.2f, 0},      {-2, 8, 1, 0.2f, -15},
    {2, 8, 1, 0.2f, 15},        {0, 10, 0.8f, 0.2f, 45},
};
struct Flipper {
    float hingeX, hingeY, length, speed;
};
constexpr Flipper kFlippers[2] = {{-3.2f, 1.2f, 2.2f, 600.0f}, {3.2f, 1.2f, -2.2f, -600.0f}};
constexpr int kBallColumns = 10;
constexpr int kBalls = 50;
constexpr float kBallRadius = 0.2f;

// Balls start in 5 rows of 10. Ball 23 is in column 3 of row 2, at x -1.05, y 6.8. The spacing of
// 0.65 by 0.9 exceeds the 0.4 diameter, so no ball starts touching another.
float BallX(int i) { return -3.0f + 0.65f * static_cast<float>(i % kBallColumns); }
float BallY(int i) { return 5.0f + 0.9f * static_cast<float>(i / kBallColumns); }

// Infinity marks a benchmark that has not run, for instance one left out by a filter; main tests
// for it before printing.
struct Result {
    double bestSecondsPerStep = std::numeric_limits<double>::infinity();
    long allocationsPerRun = 0;
};
Result gEngineFrames;
Result gEngineSteps;
Result gBare;

// Keeps the fastest run's time but the latest run's allocations, so the two figures in a Result
// may come from different runs. The counters are overwritten on each call and end up showing the
// last run. 0.05 s over 10 000 steps gives 5 us per step.
void Record(benchmark::State& state, Result& result, double seconds, long allocations) {
    result.bestSecondsPerStep = std::min(result.bestSecondsPerStep, seconds / kSteps);
    result.allocationsPerRun = allocations;
    state.counters["us_per_step"] = seconds / kSteps * 1.0e6;
    state.counters["allocs_in_10k_steps"] = static_cast<double>(allocations);
}

// The same world through our engine: scene objects with Rigidbody2D, colliders and hinges.

struct EngineScene {
    engine::testing::World world;
    // Borrowed pointers to components of the world's objects, kept so that FlipMotors need not
    // search for them; they are valid only while the world lives.
    std::vector<engine::HingeJoint2D*> hinges;

    EngineScene() {
        // Makes a frame exactly as long as one fixed step, so that a frame of the engine compares
        // with one step of bare Box2D.
        world.SetDeltaTime(kStep);
        for (const Box& box : kStaticBoxes) {
            engine::GameObject& object = world.CreateObject("Wall");
            object.transform().SetPosition({box.x, box.y, 0});
            object.transform().SetRotationZ(box.degrees);
            object.AddComponent<engine::BoxCollider2D>().SetSize({box.w, box.h});
        }
        // Sizes, limits, torque and bounciness here are repeated by hand in BareScene. Change both
        // together, or the printed ratio compares two different scenes.
        for (const Flipper& flipper : kFlippers) {
            engine::GameObject& ear = world.CreateObject("Ear");
            ear.transform().SetPosition({flipper.hingeX, flipper.hingeY, 0});
            auto& body = ear.AddComponent<engine::Rigidbody2D>();
            body.SetGravityScale(0.0f);
            auto& shape = ear.AddComponent<engine::BoxCollider2D>();
            shape.SetSize({std::abs(flipper.length), 0.25f});
            // Shifts the box by half its signed length, which puts the hinge at one end rather
            // than in the middle: -2.2 gives an offset of -1.1.
            shape.SetOffset({flipper.length / 2, 0});
            auto& hinge = ear.AddComponent<engine::HingeJoint2D>();
            hinge.SetUseMotor(true);
            hinge.SetMotor({flipper.speed, 2000.0f});
            hinge.SetUseLimits(true);
            hinge.SetLimits({-35.0f, 35.0f});
            hinges.push_back(&hinge);
        }
        for (int i = 0; i < kBalls; ++i) {
            engine::GameObject& ball = world.CreateObject("Egg");
            ball.transform().SetPosition({BallX(i), BallY(i), 0});
            ball.AddComponent<engine::Rigidbody2D>();
            auto& shape = ball.AddComponent<engine::CircleCollider2D>();
            shape.SetRadius(kBallRadius);
            shape.SetBounciness(0.6f);
        }
    }

    // Also reverses at step 0, so the first step already runs against the speed set in the
    // constructor.
    void FlipMotors(int step) {
        if (step % kStepsPerMotorFlip != 0) return;
        for (engine::HingeJoint2D* hinge : hinges) {
            // Edits a copy of the whole motor, so the torque limit goes back unchanged with the
            // new speed.
            engine::JointMotor2D motor = hinge->motor();
            motor.motorSpeed = -motor.motorSpeed;
            hinge->SetMotor(motor);
        }
    }
};

// Builds a fresh scene for each run, warms it up, then times kSteps calls of stepOnce, which
// decides what a step means. The flips are inside the timed loop here and in BM_BareBox2D alike,
// so they weigh on both sides of the ratio.
template <class StepOnce>
void RunEngine(benchmark::State& state, Result& result, StepOnce stepOnce) {
    for (auto _ : state) {
        state.PauseTiming();
        EngineScene scene;
        for (int i = 0; i < kWarmUpSteps; ++i) {
            scene.FlipMotors(i);
            stepOnce(scene);
        }
        state.ResumeTiming();
        const std::uint64_t allocationsBefore = benchsupport::allocations.load();
        // This clock, not the framework's timer, feeds us_per_step. It starts after the allocation
        // count is read and stops before it is read again, so only the steps and flips are timed.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene.FlipMotors(i);
            stepOnce(scene);
        }
        const auto stop = std::chrono::steady_clock::now();
        state.PauseTiming();
        Record(state, result, std::chrono::duration<double>(stop - start).count(),
               static_cast<long>(benchsupport::allocations.load() - allocationsBefore));
        state.ResumeTiming();
    }
}

void BM_EngineFrames(benchmark::State& state) {
    RunEngine(state, gEngineFrames, [](EngineScene& scene) { scene.world.Step(); });
}

// The lambda ignores its scene and finds the physics through Runtime::Current(), so it relies on
// the scene's runtime being the current one.
void BM_EnginePhysicsStep(benchmark::State& state) {
    RunEngine(state, gEngineSteps,
              [](EngineScene&) { engine::Runtime::Current().GetSystem<engine::PhysicsWorld>().Step(); });
}

// The floor: the same world built directly on Box2D, stepped with the same settings.

struct BareScene {
    b2World world{b2Vec2(0.0f, -9.81f)};
    // The b2World owns the joints; these pointers must not be used after it is gone.
    std::vector<b2RevoluteJoint*> hinges;

    BareScene() {
        for (const Box& box : kStaticBoxes) {
            b2BodyDef def;
            def.position.Set(box.x, box.y);
            // Box2D takes radians: a peg's 20 degrees become about 0.349.
            def.angle = box.degrees * b2_pi / 180.0f;
            b2PolygonShape shape;
            // SetAsBox takes half extents, so a 1.2 by 0.2 peg is passed as 0.6 by 0.1.
            // CreateFixture clones the shape, which is why a local one will do.
            shape.SetAsBox(box.w / 2, box.h / 2);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            fixture.friction = 0.4f;
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
        b2BodyDef groundDef;
        // A static body with no fixture, there only as the other end of the flippers' joints.
        b2Body* ground = world.CreateBody(&groundDef);
        for (const Flipper& flipper : kFlippers) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(flipper.hingeX, flipper.hingeY);
            def.gravityScale = 0.0f;
            def.angularDamping = 0.05f;
            b2Body* ear = world.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(std::abs(flipper.length) / 2, 0.125f, b2Vec2(flipper.length / 2, 0), 0);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            // Mass is density times area: 2.2 x 0.25 = 0.55, so a density of about 1.82 gives 1
            // kg.
            fixture.density = 1.0f / (std::abs(flipper.length) * 0.25f);  // 1 kg, as ours
            fixture.friction = 0.4f;
            ear->CreateFixture(&fixture);
            b2RevoluteJointDef joint;
            // The ear is body A and the ground body B. The joint angle is B relative to A, so a
            // positive motor speed turns the ear clockwise; swapping the two would reverse the
            // swing.
            joint.Initialize(ear, ground, ear->GetPosition());
            joint.enableMotor = true;
            joint.motorSpeed = flipper.speed * b2_pi / 180.0f;
            joint.maxMotorTorque = 2000.0f;
            joint.enableLimit = true;
            joint.lowerAngle = -35.0f * b2_pi / 180.0f;
            joint.upperAngle = 35.0f * b2_pi / 180.0f;
            hinges.push_back(static_cast<b2RevoluteJoint*>(world.CreateJoint(&joint)));
        }
        for (int i = 0; i < kBalls; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(BallX(i), BallY(i));
            def.angularDamping = 0.05f;
            b2CircleShape shape;
            shape.m_radius = kBallRadius;
            b2FixtureDef fixture;
            fixture.shape = &shape;
            // The circle's area is about 0.126, so the density comes to about 7.96.
            fixture.density = 1.0f / (b2_pi * kBallRadius * kBallRadius);  // 1 kg, as ours
            fixture.friction = 0.4f;
            fixture.restitution = 0.6f;
            world.CreateBody(&def)->CreateFixture(&fixture);
        }
    }

    void FlipMotors(int step) {
        if (step % kStepsPerMotorFlip != 0) return;
        for (b2RevoluteJoint* hinge : hinges) hinge->SetMotorSpeed(-hinge->GetMotorSpeed());
    }
};

void BM_BareBox2D(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BareScene>();
        for (int i = 0; i < kWarmUpSteps; ++i) {
            scene->FlipMotors(i);
            // 8 velocity and 3 position iterations. The warm-up and the timed loop must pass the
            // same values.
            scene->world.Step(kStep, 8, 3);
        }
        state.ResumeTiming();
        const std::uint64_t allocationsBefore = benchsupport::allocations.load();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i) {
            scene->FlipMotors(i);
            scene->world.Step(kStep, 8, 3);
        }
        const auto stop = std::chrono::steady_clock::now();
        state.PauseTiming();
        Record(state, gBare, std::chrono::duration<double>(stop - start).count(),
               static_cast<long>(benchsupport::allocations.load() - allocationsBefore));
        // Tears the scene down while the framework's timer is still paused.
        scene.reset();
        state.ResumeTiming();
    }
}

// Each iteration is a whole scene with 10 000 steps, so the count is fixed at five instead of
// being left to the framework, and the summary takes the best of them.
BENCHMARK(BM_BareBox2D)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnginePhysicsStep)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFrames)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

// Replaces BENCHMARK_MAIN so that the summary can be printed once all the benchmarks have filled
// their Results.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto line = [](const char* name, const Result& result) {
        if (result.bestSecondsPerStep == std::numeric_limits<double>::infinity()) return;
        std::printf("%-34s %8.2f us/step  (%ld allocations in %d steps)", name, result.bestSecondsPerStep * 1.0e6,
                    result.allocationsPerRun, kSteps);
        // The ratio needs a bare run to divide by and is left off the bare line itself, which is
        // recognised by its address. 6 us against 5 us prints 1.20x.
        if (gBare.bestSecondsPerStep != std::numeric_limits<double>::infinity() && &result != &gBare) {
            std::printf("  %.2fx bare Box2D", result.bestSecondsPerStep / gBare.bestSecondsPerStep);
        }
        std::printf("\n");
    };
    std::printf("\nBest of the runs, per step (50 balls, 2 motor flippers, 10 static boxes):\n");
    line("bare Box2D", gBare);
    line("PhysicsWorld::Step", gEngineSteps);
    line("engine frame (one step per frame)", gEngineFrames);
    return 0;
}
