// Cost of the tween pass, and a check that a steady frame does not allocate: "allocs/frame" must read 0
// (it counts the whole engine frame, not only the tweens).
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "bench/common/AllocationCounter.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;

// `count` objects, each with a looping move, a looping spin and a looping shake, as in a busy scene.
void TweenPass(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::uint64_t atSetup = benchsupport::allocations.load();
    engine::testing::World world;
    std::vector<engine::GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        engine::GameObject& object = world.CreateObject("Box" + std::to_string(i));
        Tween::LocalMoveY(object.transform(), 5.0f, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
        Tween::RotateZ(object.transform(), -180.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
        Tween::ShakePosition(object.transform(), 0.3f, 0.5f).SetLoops(-1);
        objects.push_back(&object);
    }
    world.Step(2);  // the first pass takes the new tweens in

    const std::uint64_t before = benchsupport::allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        world.Step(1);
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(benchsupport::allocations.load() - before) /
                                                        static_cast<double>(frames));
    // Not 0: shows the counting hook is live.
    state.counters["allocs/setup"] = static_cast<double>(before - atSetup);
    state.counters["tweens"] = static_cast<double>(Tween::ActiveCount());
    state.SetItemsProcessed(frames * 3 * count);
}
BENCHMARK(TweenPass)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
