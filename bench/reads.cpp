// The encrypted store as the game's per-frame readers meet it: 50 localized labels ask for "langID" and
// 10 birds for "difficultyNum" every frame.
// - reads alone: 60 encrypted reads called in a row (what one such frame cost when every ask read and
//   decrypted), timed 2000 times;
// - frame: a whole frame of a scene with those 50 labels in a canvas and 10 birds from the game's
//   template (the frame's other work included: bird movement, label upkeep), timed 2000 times, with the
//   store lookups those frames made (the asks read the store only after it changed, so none);
// - the same frame over a store whose "langID" is a megabyte that does not decrypt (reported once and
//   replaced when the scene loads).
// The target is on the first figure; the others show what such a frame costs around it.
//
//   build/release/bench/earflip_bench_reads

#include "engine/platform/headless/NullRenderer.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/LabelScene.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kLabels = 50;
constexpr int kBirds = 10;
constexpr int kSamples = 2000;

struct Frames {
    double medianUs = 0.0;
    double lookupsPerFrame = 0.0;
};

/// Times kSamples whole frames of the label scene over a store that `plant` fills before it loads;
/// `between` runs after the scene's first frames, before the timing.
bool TimeFrames(const std::function<void()>& plant, const std::function<void()>& between, Frames& frames) {
    using namespace benchsupport;
    engine::testing::World world;
    engine::headless::NullRenderer renderer;
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(&renderer);
    plant();
    const bool loaded = world.LoadSceneText(LabelScene(kLabels, kBirds));
    if (loaded) {
        game::AESHelper::SetEncryptedInt("difficultyNum", 0);
        world.Step(3);
        between();
        world.Step(1);
        std::vector<double> samples;
        const std::uint64_t lookups = world.prefs().ReadCount();
        for (int i = 0; i < kSamples; ++i) {
            const Clock::time_point start = Clock::now();
            world.Step(1);
            samples.push_back(MicrosecondsSince(start));
        }
        frames.medianUs = Median(samples);
        frames.lookupsPerFrame = static_cast<double>(world.prefs().ReadCount() - lookups) / kSamples;
        std::printf("(%d warning lines)\n", world.CountLogs(engine::LogLevel::Warning, ""));
    }
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(nullptr);
    return loaded;
}

}  // namespace

int main() {
    using namespace benchsupport;
    Frames plain;
    std::vector<double> reads;
    long long sum = 0;
    const auto readsAlone = [&] {
        for (int i = 0; i < kSamples; ++i) {
            const Clock::time_point start = Clock::now();
            for (int label = 0; label < kLabels; ++label) sum += game::AESHelper::GetEncryptedInt("langID", 0);
            for (int bird = 0; bird < kBirds; ++bird) sum += game::AESHelper::GetEncryptedInt("difficultyNum", 0);
            reads.push_back(MicrosecondsSince(start));
        }
    };
    // The key manager is a component of the scene: the stored language goes in once it is there.
    if (!TimeFrames([] {}, [] { game::AESHelper::SetEncryptedInt("langID", 1); }, plain)) return 1;
    {
        engine::testing::World world;
        if (!world.LoadSceneText(LabelScene(0, 0))) return 1;
        game::AESHelper::SetEncryptedInt("langID", 1);
        game::AESHelper::SetEncryptedInt("difficultyNum", 0);
        readsAlone();
    }
    Frames megabyte;
    const auto plantMegabyte = [] { engine::Keepbox::Current().SetString("langID", std::string(1024 * 1024, 'A')); };
    if (!TimeFrames(
            plantMegabyte, [] {}, megabyte))
        return 1;

    std::printf("(checksum %lld)\n", sum);
    Result("reads_60_us", Median(reads), "us");
    Result("reads_frame_us", plain.medianUs, "us");
    Result("reads_frame_lookups", plain.lookupsPerFrame, "lookups");
    Result("reads_frame_1mb_langid_us", megabyte.medianUs, "us");
    Result("reads_frame_1mb_langid_lookups", megabyte.lookupsPerFrame, "lookups");
    return 0;
}
