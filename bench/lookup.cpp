// Two costs the frame leans on. Component lookup as the game does it every frame: an object with a
// handful of components asked for the last of them, for one found by its base type, for one it lacks,
// and a collider's walk up to its rigidbody (GetComponentInParent) from four levels down. And a busy
// field: 10, 100 or 300 eggs (the game's egg body and circle) in a closed playfield with two swinging
// ears, kicked about so they never settle, each egg either continuous or discrete; per frame of 1/60 s
// the median and the worst time.

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

class Part : public engine::Component {};
// Each N makes a distinct component type, yet all of them can be found as Part. Missing stands
// outside that family and is never added, so a search for it has to fail.
template <int N>
class Piece : public Part {};
class Missing : public engine::Component {};

// The members depend on their declaration order: object is created in world, and deepest starts
// out pointing at object.
struct Holder {
    engine::testing::World world;
    engine::GameObject& object = world.CreateObject("Holder");
    engine::GameObject* deepest = &object;

    Holder() {
        object.AddComponent<Piece<0>>();
        object.AddComponent<Piece<1>>();
        object.AddComponent<Piece<2>>();
        object.AddComponent<Piece<3>>();
        object.AddComponent<Piece<4>>();
        object.AddComponent<Piece<5>>();
        // Builds a chain, not four siblings: each child is parented to the previous deepest object
        // before it becomes the deepest itself. The children carry just Piece<6>, so a search for
        // any of Piece<0> to Piece<5> from the bottom finds no match before it reaches object.
        for (int depth = 0; depth < 4; ++depth) {
            engine::GameObject& child = world.CreateObject("Child");
            child.transform().SetParent(&deepest->transform());
            child.AddComponent<Piece<6>>();
            deepest = &child;
        }
    }
};

void LastOfSix(benchmark::State& state) {
    Holder holder;
    for (auto _ : state) benchmark::DoNotOptimize(holder.object.GetComponent<Piece<5>>());
}

void ByBaseType(benchmark::State& state) {
    Holder holder;
    for (auto _ : state) benchmark::DoNotOptimize(holder.object.GetComponent<Part>());
}

void Absent(benchmark::State& state) {
    Holder holder;
    for (auto _ : state) benchmark::DoNotOptimize(holder.object.GetComponent<Missing>());
}

void InParentFourUp(benchmark::State& state) {
    Holder holder;
    for (auto _ : state) benchmark::DoNotOptimize(holder.deepest->GetComponentInParent<Piece<4>>());
}

// The vector is declared outside the timed loop so that its storage can be reused from call to
// call.
void AllOfBaseIntoKeptList(benchmark::State& state) {
    Holder holder;
    std::vector<Part*> parts;
    for (auto _ : state) {
        holder.object.GetComponents(parts);
        benchmark::DoNotOptimize(parts.data());
    }
}

constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames a second this is 2 s of settling; the measured part is 15 s, with 3 kicks and 4
// motor reversals a second.
constexpr int kSettleFrames = 120;
constexpr int kMeasuredFrames = 900;
constexpr int kFramesPerKick = 20;
constexpr int kFramesPerFlip = 15;
constexpr float kEggRadius = 0.23f;

// A self-contained playfield: the constructor builds walls, ears and eggs, and Frame drives them.
// The pointers in ears and eggs refer to components that belong to world, so they are of use only
// while this Field lives.
struct Field {
    engine::testing::World world;
    std::vector<engine::HingeJoint2D*> ears;
    std::vector<engine::Rigidbody2D*> eggs;
    // The fixed seed gives each new Field the same series of kicks, so the two collision modes are
    // compared under equal treatment.
    std::mt19937 random{17};

    Field(int eggCount, engine::CollisionDetectionMode2D mode) {
        world.SetDeltaTime(kFrame);
        struct Wall {
            float x, y, w, h;
        };
        for (const Wall& wall :
             {Wall{0, -6.25f, 9, 0.5f}, Wall{-4.25f, 0, 0.5f, 13}, Wall{4.25f, 0, 0.5f, 13}, Wall{0, 6.25f, 9, 0.5f}}) {
            engine::GameObject& object = world.CreateObject("Wall");
            object.transform().SetPosition({wall.x, wall.y, 0});
            object.AddComponent<engine::BoxCollider2D>().SetSize({wall.w, wall.h});
        }
        // The sign of side mirrors both the position and the motor, so the two ears turn in
        // opposite directions.
        for (float side : {-1.0f, 1.0f}) {
            engine::GameObject& ear = world.CreateObject("Ear");
            ear.transform().SetPosition({0.55f * side, -4.5f, 0});
            auto& body = ear.AddComponent<engine::Rigidbody2D>();
            body.SetGravityScale(0.0f);
            body.SetCollisionDetection(engine::CollisionDetectionMode2D::Continuous);
            auto& shape = ear.AddComponent<engine::BoxCollider2D>();
            shape.SetSize({0.52f, 1.9f});
            // Shifts the box up so that the ear turns about a point near its lower end: 1.9 high
            // and centred at 0.85, it reaches from -0.1 to 1.8.
            shape.SetOffset({0, 0.85f});
            auto& hinge = ear.AddComponent<engine::HingeJoint2D>();
            hinge.SetUseMotor(true);
            hinge.SetMotor({600.0f * side, 2000.0f});
            hinge.SetUseLimits(true);
            hinge.SetLimits({-40.0f, 40.0f});
            ears.push_back(&hinge);
        }
        const int columns = 14;
        for (int i = 0; i < eggCount; ++i) {
            engine::GameObject& egg = world.CreateObject("Egg");
            // Fills rows of 14 from the left: column 13 lies at x = -3.6 + 0.55 * 13 = 3.55. The
            // spacing of 0.55 exceeds the egg diameter of 0.46, so neighbours start without
            // touching.
            egg.transform().SetPosition(
                {-3.6f + 0.55f * static_cast<float>(i % columns), -3.0f + 0.55f * static_cast<float>(i / columns), 0});
            auto& body = egg.AddComponent<engine::Rigidbody2D>();
            body.SetGravityScale(0.6f);
            body.SetMass(0.2f);
            body.SetAngularDrag(0.5f);
            body.SetCollisionDetection(mode);
            auto& shape = egg.AddComponent<engine::CircleCollider2D>();
            shape.SetRadius(kEggRadius);
            shape.SetFriction(0.2f);
            shape.SetBounciness(0.6f);
            eggs.push_back(&body);
        }
    }

    // Ears swing back and forth; now and then a tenth of the eggs is flung up as a flipper would.
    void Frame(int frame) {
        // Frame 0 counts as a multiple too, so the first call already reverses the motors set in
        // the constructor. A full swing cycle takes 30 frames.
        if (frame % kFramesPerFlip == 0) {
            for (engine::HingeJoint2D* ear : ears) {
                engine::JointMotor2D motor = ear->motor();
                motor.motorSpeed = -motor.motorSpeed;
                ear->SetMotor(motor);
            }
        }
        if (frame % kFramesPerKick == 0) {
            std::uniform_real_distribution<float> sideways(-6.0f, 6.0f);
            std::uniform_real_distribution<float> upwards(8.0f, 16.0f);
            // The starting index moves on by one with each kick: frame 40 gives 40 / 20 = 2 and
            // flings eggs 2, 12, 22 and so on. Ten kicks, or 200 frames, go by before the same
            // group has its turn again.
            for (std::size_t i = static_cast<std::size_t>(frame / kFramesPerKick) % 10; i < eggs.size(); i += 10) {
                eggs[i]->SetVelocity({sideways(random), upwards(random)});
            }
        }
        world.Step();
    }
};

void EggsAlive(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const auto mode =
        state.range(1) != 0 ? engine::CollisionDetectionMode2D::Continuous : engine::CollisionDetectionMode2D::Discrete;
    std::vector<double> frames;
    frames.reserve(kMeasuredFrames);
    double worst = 0.0;
    for (auto _ : state) {
        // Building and settling the field is kept out of the benchmark's own time.
        state.PauseTiming();
        Field field(count, mode);
        for (int i = 0; i < kSettleFrames; ++i) field.Frame(i);
        frames.clear();
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            // Continues the numbering after the settling frames, so the rhythm of kicks and
            // reversals carries on unbroken.
            field.Frame(kSettleFrames + i);
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.PauseTiming();
        // The worst time is kept over all iterations, while the list is cleared at the start of
        // each one, so the median below describes the last.
        worst = std::max(worst, *std::max_element(frames.begin(), frames.end()));
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    // With 900 sorted samples this is index 450, the upper of the two middle ones.
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["worst_ms"] = worst;
}

}  // namespace

BENCHMARK(LastOfSix);
BENCHMARK(ByBaseType);
BENCHMARK(Absent);
BENCHMARK(InParentFourUp);
BENCHMARK(AllOfBaseIntoKeptList);
// Runs six combinations, with 1 for continuous and 0 for discrete. One iteration is enough, as it
// already holds 900 separately timed frames.
BENCHMARK(EggsAlive)
    ->ArgNames({"eggs", "continuous"})
    ->ArgsProduct({{10, 100, 300}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
