#include "engine/app/Engine.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

std::atomic<bool> gQuitRequested{false};

std::string DefaultDataDir() {
    // The user's data folder, as SDL's pref path would give it on Linux.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/EarFlip/EarFlip";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/EarFlip/EarFlip";
    return (std::filesystem::temp_directory_path() / "EarFlip").string();
}

}  // namespace

void Engine::RequestQuit() { gQuitRequested = true; }

Engine::Engine(Options options) : options_(std::move(options)) {
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) Log::Warning("[Engine] cannot create the data folder " + dataDir_ + ": " + ec.message());
    if (!Log::OpenFile(dataDir_ + "/logs/earflip.log")) {
        Log::Warning("[Engine] cannot open the log file in " + dataDir_ + "/logs");
    }
    RuntimeOptions runtimeOptions;
    runtimeOptions.seed = options_.seed;
    runtime_ = std::make_unique<Runtime>(runtimeOptions);
    SceneLoader::Install(*runtime_);
    gQuitRequested = false;
}

Engine::~Engine() {
    runtime_.reset();
    Log::CloseFile();
}

bool Engine::Boot(const std::string& scenePath) { return runtime_->LoadSceneNow(scenePath); }

void Engine::Loop() {
    using Clock = std::chrono::steady_clock;
    const float fixedDt = options_.dt > 0.0f ? options_.dt : (options_.headless ? 1.0f / 60.0f : 0.0f);
    const float targetFrame = 1.0f / 60.0f;
    Clock::time_point last = Clock::now();
    for (long long frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        if (gQuitRequested) break;
        float dt = fixedDt;
        if (dt <= 0.0f) {
            Clock::time_point now = Clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // A stall (a debugger, a dragged window) must not fire a burst of catch-up frames.
            if (dt > 0.1f) dt = 0.1f;
        }
        runtime_->RunFrame(dt);
        if (!options_.headless && options_.dt <= 0.0f) {
            auto frameEnd = last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(targetFrame));
            std::this_thread::sleep_until(frameEnd);
        }
    }
}

int Engine::Main(int argc, const char* const* argv, const std::string& startupScene) {
    std::string error;
    std::optional<Options> options = Options::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "earflip: %s\n%s", error.c_str(), Options::Usage());
        return 2;
    }
    if (options->help) {
        std::fputs(Options::Usage(), stdout);
        return 0;
    }
    Engine engine(*options);
    const std::string scene = options->scene.empty() ? startupScene : options->scene;
    if (!engine.Boot(scene)) {
        Log::Error("[Engine] cannot start: the scene '" + scene + "' did not load");
        return 1;
    }
    engine.Loop();
    return 0;
}

}  // namespace engine
