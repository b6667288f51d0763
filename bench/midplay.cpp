// A frame of the shipped game in busy play against the physics it carries. The game runs as the
// executable runs it headless (start-up scene, seed 7, 1/60 s frames, the built-in player) to the
// moment of its play with the most eggs while a boss dashes, and is kept at 30 eggs alive from there
// (eggs from the game's template, made between the timed frames; see MidPlay.h); then 600 frames are
// timed one by one.
// Every 30th of those frames the live Box2D world is copied into a bare one (same bodies, fixtures,
// joints; see BareWorld.h), stepped twice to settle its new contacts, and 10 more steps of it are timed
// with the engine's step settings (0.02 s, 8 velocity and 3 position iterations).
//
//   build/release/bench/earflip_bench_midplay

#include "bench/common/MidPlay.h"

#include "engine/physics/PhysicsWorld.h"

#include <cstdio>
#include <vector>

#include "bench/common/BareWorld.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kEggs = 30;
constexpr int kTimedFrames = 600;
constexpr int kCopyEvery = 30;
constexpr int kSettleSteps = 2;
constexpr int kTimedBareSteps = 10;

// Out of line so that a profiler can count the timed frames alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*' earflip_bench_midplay
// (or '*TimedBareStep*' for the bare steps)
[[gnu::noinline]] void TimedFrame(benchsupport::MidPlay& game) { game.Frame(); }
[[gnu::noinline]] void TimedBareStep(b2World& world) { world.Step(engine::PhysicsWorld::kFixedDeltaTime, 8, 3); }

}  // namespace

int main() {
    using namespace benchsupport;
    std::unique_ptr<benchsupport::MidPlay> busy = benchsupport::BusyGame(7, "540x960", kEggs);
    benchsupport::MidPlay& game = *busy;
    engine::PhysicsWorld& physics = game.engine().runtime().GetSystem<engine::PhysicsWorld>();

    std::vector<double> frames;
    std::vector<double> frameWithOneStep;
    std::vector<double> bareSteps;
    int bodies = 0;
    int joints = 0;
    int eggsSum = 0;
    for (int i = 0; i < kTimedFrames; ++i) {
        if (i % kCopyEvery == 0) {
            BareWorld bare(physics.native());
            bodies = bare.bodies();
            joints = bare.joints();
            for (int s = 0; s < kSettleSteps; ++s) bare.world().Step(engine::PhysicsWorld::kFixedDeltaTime, 8, 3);
            for (int s = 0; s < kTimedBareSteps; ++s) {
                const Clock::time_point start = Clock::now();
                TimedBareStep(bare.world());
                bareSteps.push_back(MicrosecondsSince(start));
            }
            eggsSum += EggsAlive();
        }
        game.TopUpEggs(kEggs);
        const Clock::time_point start = Clock::now();
        TimedFrame(game);
        const double us = MicrosecondsSince(start);
        frames.push_back(us);
        if (physics.stepsLastFrame() == 1) frameWithOneStep.push_back(us);
    }
    std::printf("bare world: %d bodies, %d joints; %.1f eggs on average at the copies\n", bodies, joints,
                static_cast<double>(eggsSum) / (kTimedFrames / kCopyEvery));
    const double frame = Median(frames);
    const double bare = Median(bareSteps);
    Result("midplay_frame_us", frame, "us");
    Result("midplay_frame_one_step_us", Median(frameWithOneStep), "us");
    Result("midplay_frame_mean_us", Mean(frames), "us");
    Result("midplay_bare_step_us", bare, "us");
    Result("midplay_ratio", bare > 0.0 ? frame / bare : 0.0, "x");
    return 0;
}
