// The encrypted store as the game reads it every frame: 50 localized labels read "langID" and 10 birds
// read "difficultyNum", one read each per frame.
// - reads alone: the 60 reads of one frame, called in a row, timed 2000 times;
// - frame: a whole frame of a scene with those 50 labels in a canvas and 10 birds from the game's
//   template (the frame's other work included: bird movement, label upkeep), timed 2000 times.
// The target is on the first figure; the second shows what the rest of such a frame costs around it.
//
//   build/release/bench/earflip_bench_reads

#include "engine/platform/headless/NullRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"

#include <cstdio>
#include <vector>

#include "bench/common/LabelScene.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kLabels = 50;
constexpr int kBirds = 10;
constexpr int kSamples = 2000;

}  // namespace

int main() {
    using namespace benchsupport;
    engine::testing::World world;
    engine::headless::NullRenderer renderer;
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(&renderer);
    if (!world.LoadSceneText(LabelScene(kLabels, kBirds))) return 1;
    game::AESHelper::SetEncryptedInt("langID", 1);
    game::AESHelper::SetEncryptedInt("difficultyNum", 0);
    world.Step(3);

    std::vector<double> reads;
    long long sum = 0;
    for (int i = 0; i < kSamples; ++i) {
        const Clock::time_point start = Clock::now();
        for (int label = 0; label < kLabels; ++label) sum += game::AESHelper::GetEncryptedInt("langID", 0);
        for (int bird = 0; bird < kBirds; ++bird) sum += game::AESHelper::GetEncryptedInt("difficultyNum", 0);
        reads.push_back(MicrosecondsSince(start));
    }
    std::vector<double> frames;
    for (int i = 0; i < kSamples; ++i) {
        const Clock::time_point start = Clock::now();
        world.Step(1);
        frames.push_back(MicrosecondsSince(start));
    }
    std::printf("(checksum %lld)\n", sum);
    Result("reads_60_us", Median(reads), "us");
    Result("reads_frame_us", Median(frames), "us");
    world.runtime().GetSystem<engine::RenderSystem>().SetRenderer(nullptr);
    return 0;
}
