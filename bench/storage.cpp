// The encrypted store on the paths the game takes every frame: one GetEncryptedInt of a present key
// (a localized label reading "langID"), and a frame in which components make 100 such reads. Reports
// heap allocations per read next to the time. Also a frame of 100 real localized labels (LanguageText)
// whose language does not change: one read each and no label written.

#include "engine/core/Component.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/common/AllocationCounter.h"

namespace {

constexpr const char* kManagerScene = R"({"objects": [{"name": "Keys", "components": [
    {"type": "EncryptionKeyManager", "encryptionKey": "bench-key-0123456789abcdefghijkl"}]}]})";

class LabelReader : public engine::Component {
public:
    int reads = 10;
    long long sum = 0;
    void Update() override {
        for (int i = 0; i < reads; ++i) sum += game::AESHelper::GetEncryptedInt("langID", 0);
    }
};

void BM_GetEncryptedInt(benchmark::State& state) {
    engine::testing::World world;
    world.LoadSceneText(kManagerScene);
    game::AESHelper::SetEncryptedInt("langID", 1);
    game::AESHelper::GetEncryptedInt("langID", 0);  // first-call set-up out of the way
    const long long before = static_cast<long long>(benchsupport::allocations.load());
    for (auto _ : state) benchmark::DoNotOptimize(game::AESHelper::GetEncryptedInt("langID", 0));
    state.counters["allocs_per_read"] =
        static_cast<double>(static_cast<long long>(benchsupport::allocations.load()) - before) /
        static_cast<double>(state.iterations());
}

// 10 labels of 10 reads each: 100 reads in one frame, with the frame loop around them.
void BM_HundredReadsPerFrame(benchmark::State& state) {
    engine::testing::World world;
    world.LoadSceneText(kManagerScene);
    game::AESHelper::SetEncryptedInt("langID", 1);
    for (int i = 0; i < 10; ++i) world.CreateObject("Label").AddComponent<LabelReader>();
    world.Step(2);
    for (auto _ : state) world.Step(1);
    state.counters["reads_per_frame"] = 100;
}

void BM_HundredLocalizedLabelsPerFrame(benchmark::State& state) {
    engine::testing::World world;
    world.LoadSceneText(kManagerScene);
    game::AESHelper::SetEncryptedInt("langID", 1);
    std::string scene = R"({"objects": [{"name": "Keys", "components": [
        {"type": "EncryptionKeyManager", "encryptionKey": "bench-key-0123456789abcdefghijkl"}]})";
    for (int i = 0; i < 100; ++i) {
        const std::string id = "l" + std::to_string(i);
        scene += R"(, {"id": ")" + id + R"(", "name": "Label", "components": [{"type": "Text"},
            {"type": "LanguageText", "targetText": {"ref": ")" +
                 id + R"(", "component": "Text"},
             "languageList": ["とじる", "Close"]}]})";
    }
    world.LoadSceneText(scene + "]}");
    world.Step(2);
    for (auto _ : state) world.Step(1);
    state.counters["labels"] = 100;
}

}  // namespace

BENCHMARK(BM_GetEncryptedInt);
BENCHMARK(BM_HundredReadsPerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredLocalizedLabelsPerFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
