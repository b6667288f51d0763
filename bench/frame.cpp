// The frame loop's own bookkeeping: a scene of updating components and waiting sequences, stepped
// frame by frame. Reports time per frame and heap allocations per frame (the loop should make none).

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/testing/World.h"

#include <benchmark/benchmark.h>

#include "bench/common/AllocationCounter.h"

namespace {

class Ticker : public engine::Component {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
    void LateUpdate() override { ticks += 2; }
};

// Runs two endless sequences side by side that share resumes, covering the frame, timed and
// conditional waits.
class Waiter : public engine::Component {
public:
    int resumes = 0;
    void Start() override {
        StartSequence(EveryFrame());
        StartSequence(EverySoOften());
    }
    engine::Sequence EveryFrame() {
        for (;;) {
            ++resumes;
            co_await engine::NextFrame();
        }
    }
    engine::Sequence EverySoOften() {
        for (;;) {
            co_await engine::WaitForSeconds(0.25f);
            // EveryFrame adds one per resume, so a multiple of three soon comes round: if the
            // timer ends at 16, this waits for 18 and then moves the count to 19.
            co_await engine::WaitUntil([this] { return resumes % 3 == 0; });
            ++resumes;
        }
    }
};

void BM_SteadyFrame(benchmark::State& state) {
    engine::testing::World world;
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        engine::GameObject& object = world.CreateObject("o");
        object.AddComponent<Ticker>();
        // A quarter of the objects also wait: 25 of 100, or 250 of 1000.
        if (i % 4 == 0) object.AddComponent<Waiter>();
    }
    world.Step(10);  // past every Start
    long long frames = 0;
    // Read after the warm-up steps, so that creating the objects and starting their sequences
    // stays out of the difference taken after the loop.
    const long long before = static_cast<long long>(benchsupport::allocations.load());
    for (auto _ : state) {
        world.Step(1);
        ++frames;
    }
    const long long allocations = static_cast<long long>(benchsupport::allocations.load()) - before;
    // The division is by frames counted in the loop, because the library picks the number of
    // iterations.
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["objects"] = objects;
}

}  // namespace

BENCHMARK(BM_SteadyFrame)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
