// Start-up: from the launch of the process to the end of the game's first frame. Takes the game's own
// options and does what the executable does (the data folder, the display, the start-up scene, one
// frame), then prints the time since the launch. The launch time comes from the environment variable
// EARFLIP_BENCH_LAUNCH_NS (wall-clock nanoseconds since the epoch, as `date +%s%N` prints them, taken
// just before the launch); without it the time since main() is printed. scripts/bench launches it
// afresh for each sample, headless and, with a display, with a window.
//
//   EARFLIP_BENCH_LAUNCH_NS=$(date +%s%N) build/release/bench/earflip_bench_startup --headless --data-dir D

#include "engine/app/Engine.h"
#include "engine/app/Options.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/common/Stats.h"

namespace {

long long NowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

int main(int argc, char** argv) {
    const long long entered = NowNanoseconds();
    const char* launchText = std::getenv("EARFLIP_BENCH_LAUNCH_NS");
    const long long launched = launchText ? std::atoll(launchText) : entered;
    std::string error;
    std::optional<engine::Options> options = engine::Options::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "startup: %s\n", error.c_str());
        return 2;
    }
    long long firstFrameEnd = 0;
    {
        engine::Engine engine(*options);
        if (!engine.StartDisplay() || !engine.Boot("Assets/Scenes/Build/First/Boot")) {
            std::fprintf(stderr, "startup: the game did not start\n");
            return 1;
        }
        engine.runtime().RunFrame(1.0f / 60.0f);
        firstFrameEnd = NowNanoseconds();
    }
    const char* key = options->headless ? "startup_headless_ms" : "startup_window_ms";
    benchsupport::Result(key, static_cast<double>(firstFrameEnd - launched) / 1.0e6, "ms");
    std::printf("(of which %.3f ms before main)\n", static_cast<double>(entered - launched) / 1.0e6);
    return 0;
}
