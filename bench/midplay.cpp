// A frame of the shipped game in busy play against the physics it carries. The game runs as the
// executable runs it headless (start-up scene, seed 7, 1/60 s frames, the built-in player) to the
// moment of its play with the most eggs while a boss dashes, and is kept at 30 eggs alive from there
// (eggs from the game's template, made between the timed frames; see MidPlay.h); then 600 frames are
// timed one by one.
// Every 30th of those frames the live Box2D world is copied into a bare one (same bodies, fixtures,
// joints; see BareWorld.h) and stepped twice to settle its new contacts. From then on the bare copy
// takes one timed step right before each timed frame, with the engine's step settings (0.02 s, 8
// velocity and 3 position iterations): side by side, so that both run with what the other left in the
// caches, as a step inside a frame does. The copy's first 10 steps in a row, taken before that, are
// timed too and printed as the warm figure: the same world stepped with nothing else running between.
// More figures place the gap: Box2D's own timing of the step inside each one-step frame (also split by
// whether the ears were swinging), and, at the end, the live world stepped 20 times in a row outside
// any frame.
//
//   build/release/bench/earflip_bench_midplay

#include "bench/common/MidPlay.h"

#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BareWorld.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kEggs = 30;
constexpr int kTimedFrames = 600;
constexpr int kCopyEvery = 30;
constexpr int kSettleSteps = 2;
constexpr int kWarmBareSteps = 10;
constexpr int kLiveSteps = 20;

// Out of line so that a profiler can count the timed frames alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*' earflip_bench_midplay
// (or '*TimedBareStep*' for the bare steps, '*TimedLiveStep*' for the live world's steps in a row)
[[gnu::noipa]] void TimedFrame(benchsupport::MidPlay& game) { game.Frame(); }
[[gnu::noipa]] void TimedBareStep(b2World& world) { world.Step(engine::PhysicsWorld::kFixedDeltaTime, 8, 3); }
[[gnu::noipa]] void TimedLiveStep(b2World& world) { world.Step(engine::PhysicsWorld::kFixedDeltaTime, 8, 3); }

// Whether any revolute joint turns faster than 1 rad/s: the ears swing in a kick and fall back after it.
bool AnyHingeTurning(b2World& world) {
    for (b2Joint* joint = world.GetJointList(); joint; joint = joint->GetNext()) {
        if (joint->GetType() != e_revoluteJoint) continue;
        if (std::fabs(static_cast<b2RevoluteJoint*>(joint)->GetJointSpeed()) > 1.0f) return true;
    }
    return false;
}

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
    std::vector<double> warmBareSteps;
    std::vector<double> stepsInFrames;
    std::vector<double> stepsWhileTurning;
    std::vector<double> stepsWhileStill;
    std::unique_ptr<BareWorld> bare;
    for (int i = 0; i < kTimedFrames; ++i) {
        if (i % kCopyEvery == 0) {
            bare = std::make_unique<BareWorld>(physics.native());
            bodies = bare->bodies();
            joints = bare->joints();
            for (int s = 0; s < kSettleSteps; ++s) bare->world().Step(engine::PhysicsWorld::kFixedDeltaTime, 8, 3);
            for (int s = 0; s < kWarmBareSteps; ++s) {
                const Clock::time_point start = Clock::now();
                TimedBareStep(bare->world());
                warmBareSteps.push_back(MicrosecondsSince(start));
            }
            eggsSum += EggsAlive();
        }
        game.TopUpEggs(kEggs);
        const Clock::time_point bareStart = Clock::now();
        TimedBareStep(bare->world());
        bareSteps.push_back(MicrosecondsSince(bareStart));

        const Clock::time_point start = Clock::now();
        TimedFrame(game);
        const double us = MicrosecondsSince(start);
        frames.push_back(us);
        if (physics.stepsLastFrame() == 1) {
            frameWithOneStep.push_back(us);
            // Box2D times its own steps (to the microsecond): the step inside this frame, also split by
            // whether a hinge (an ear kicking or falling back) was turning at its end.
            const double step = physics.native().GetProfile().step * 1000.0;
            stepsInFrames.push_back(step);
            (AnyHingeTurning(physics.native()) ? stepsWhileTurning : stepsWhileStill).push_back(step);
        }
    }
    // Last, the live world itself stepped in a row outside any frame (the game is not run again, so the
    // contacts it records are never handed on): its own state — the contacts its moving bodies' enlarged
    // boxes keep, the pairs near the pile — against the fresh copy's, with no frame around it.
    std::vector<double> liveSteps;
    for (int s = 0; s < kLiveSteps; ++s) {
        const Clock::time_point start = Clock::now();
        TimedLiveStep(physics.native());
        liveSteps.push_back(MicrosecondsSince(start));
    }
    std::printf("bare world: %d bodies, %d joints; %.1f eggs on average at the copies\n", bodies, joints,
                static_cast<double>(eggsSum) / (kTimedFrames / kCopyEvery));
    const double frame = Median(frames);
    const double bareStep = Median(bareSteps);
    Result("midplay_frame_us", frame, "us");
    Result("midplay_frame_one_step_us", Median(frameWithOneStep), "us");
    Result("midplay_frame_mean_us", Mean(frames), "us");
    Result("midplay_bare_step_us", bareStep, "us");
    Result("midplay_ratio", bareStep > 0.0 ? frame / bareStep : 0.0, "x");
    const double warm = Median(warmBareSteps);
    Result("midplay_bare_step_warm_us", warm, "us");
    Result("midplay_ratio_warm", warm > 0.0 ? frame / warm : 0.0, "x");
    Result("midplay_step_in_frame_us", Median(stepsInFrames), "us");
    std::printf("one-step frames with a hinge turning: %zu of %zu\n", stepsWhileTurning.size(), stepsInFrames.size());
    Result("midplay_step_in_frame_turning_us", Median(stepsWhileTurning), "us");
    Result("midplay_step_in_frame_still_us", Median(stepsWhileStill), "us");
    Result("midplay_live_step_warm_us", Median(liveSteps), "us");
    return 0;
}
