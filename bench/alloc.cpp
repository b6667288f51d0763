// Heap allocations per steady frame of the shipped game in busy play, with its UI and a renderer:
// counted at the malloc level (MallocCounter.h), so allocations by SDL, FreeType, OpenSSL and the C
// library count as well as our own. The game runs headless as the executable runs it (seed 7, 1/60 s
// frames, the built-in player) up to busy play with a boss dashing, kept at 30 eggs alive by eggs made
// between the counted frames (MidPlay.h); then 600 frames are counted,
// once with the null renderer the headless game draws with, once drawing every frame with SDL's
// software renderer into a 540 x 960 memory target. Frames that spawn an egg, a cloud or a bird, or
// change a label, allocate by design; the median frame is the steady one.
//
//   build/release/bench/earflip_bench_alloc

#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/RenderSystem.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/common/MallocCounter.h"
#include "bench/common/MidPlay.h"
#include "bench/common/Stats.h"

namespace {

constexpr int kEggs = 30;
constexpr int kCountedFrames = 600;

void CountFrames(benchsupport::MidPlay& game, const char* key) {
    std::vector<double> counts;
    int zeroFrames = 0;
    for (int i = 0; i < kCountedFrames; ++i) {
        game.TopUpEggs(kEggs);
        const std::uint64_t before = benchsupport::mallocs.load();
        game.Frame();
        const double count = static_cast<double>(benchsupport::mallocs.load() - before);
        counts.push_back(count);
        if (count == 0.0) ++zeroFrames;
    }
    std::printf("%s: %d of %d frames without an allocation, at most %.0f in one\n", key, zeroFrames, kCountedFrames,
                benchsupport::Maximum(counts));
    benchsupport::Result((std::string(key) + "_median").c_str(), benchsupport::Median(counts), "allocs/frame");
    benchsupport::Result((std::string(key) + "_mean").c_str(), benchsupport::Mean(counts), "allocs/frame");
}

}  // namespace

int main() {
    std::unique_ptr<benchsupport::MidPlay> busy = benchsupport::BusyGame(7, "540x960", kEggs);
    benchsupport::MidPlay& game = *busy;
    CountFrames(game, "alloc_null_renderer");

    std::string error;
    std::unique_ptr<engine::sdl::SdlRenderer> software = engine::sdl::SdlRenderer::Offscreen(540, 960, error);
    if (!software) {
        std::fprintf(stderr, "alloc: no offscreen target: %s\n", error.c_str());
        return 1;
    }
    auto& render = game.engine().runtime().GetSystem<engine::RenderSystem>();
    render.SetRenderer(software.get());
    game.Frame();  // the textures' first upload to this renderer
    CountFrames(game, "alloc_software_renderer");
    render.SetRenderer(game.engine().renderer());
    // The scene's textures go before the renderer that holds their copies.
    game.engine().Finish();
    return 0;
}
