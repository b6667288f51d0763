/*
 * Sets up a complete runtime for a test and steps it by hand at a fixed frame time. The
 * constructor installs the world's own preferences and cloud as the current ones and the
 * destructor removes them, so two worlds should not overlap. Log lines are gathered through a sink
 * for the queries at the end.
 */
#include "engine/testing/World.h"

#include "engine/ads/AdService.h"
#include "engine/scene/SceneLoader.h"

#include <cmath>

namespace engine::testing {

World::World(WorldOptions options) : deltaTime_(options.deltaTime), quiet_(options.quiet) {
    // Added before the runtime is made, so lines logged during its start are captured too.
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        logs_.push_back({level, std::string(text)});
    });
    if (quiet_) Log::SetStderrEnabled(false);
    RuntimeOptions runtimeOptions;
    // A seed of 0 is replaced by 1, so both give the same run.
    runtimeOptions.seed = options.seed == 0 ? 1 : options.seed;
    runtimeOptions.assetRoot = options.assetRoot;
    runtime_ = std::make_unique<Runtime>(runtimeOptions);
    SceneLoader::Install(*runtime_);
    // The same ad service as the game's (simulated ads close by themselves); tests may swap its backend.
    runtime_->GetSystem<ads::AdService>();
    Keepbox::SetCurrent(&prefs_);
    cloud_ = std::make_unique<cloud::Kelvane>();
    cloud::Kelvane::SetCurrent(cloud_.get());
}

World::~World() {
    // The runtime goes first, while the preferences and cloud it may use are still installed. The
    // sink goes after them, so lines logged during shutdown still reach `logs_`.
    runtime_.reset();
    cloud_.reset();
    Keepbox::SetCurrent(nullptr);
    Log::RemoveSink(sink_);
    if (quiet_) Log::SetStderrEnabled(true);
}

void World::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        const std::int64_t next = runtime_->frameCount() + 1;
        for (auto& hook : beforeFrame_) hook(next);
        runtime_->RunFrame(deltaTime_);
    }
}

// Rounded because 1/60 as a float is slightly too large: one second divides to about 59.999997,
// which truncation would turn into 59 frames.
void World::Advance(float seconds) { Step(static_cast<int>(std::lround(static_cast<double>(seconds) / deltaTime_))); }

bool World::LoadSceneText(std::string_view json, const std::string& name) {
    std::string error;
    std::unique_ptr<Scene> scene = SceneLoader::LoadText(json, name, error);
    if (!scene) {
        Log::Error("[Scene] scene change to '" + name + "' refused: " + error);
        return false;
    }
    // Reached with a complete scene; after an error the active scene stays as it was.
    runtime_->ActivateScene(std::move(scene));
    return true;
}

void World::UseCloudBackend(std::shared_ptr<cloud::Backend> backend) {
    // Destroyed before its successor is built, so the two do not exist side by side.
    cloud_.reset();
    cloud_ = std::make_unique<cloud::Kelvane>(cloud::KelvaneOptions{{}, std::move(backend)});
    cloud::Kelvane::SetCurrent(cloud_.get());
}

bool World::LoadScene(const std::string& path) { return runtime_->LoadSceneNow(path); }

// An empty `text` matches every line at the level.
int World::CountLogs(LogLevel level, std::string_view text) const {
    int count = 0;
    for (const LogLine& line : logs_) {
        if (line.level == level && line.text.find(text) != std::string::npos) ++count;
    }
    return count;
}

std::string World::LogText() const {
    std::string text;
    for (const LogLine& line : logs_) text += std::string(Log::LevelName(line.level)) + ": " + line.text + "\n";
    return text;
}

}  // namespace engine::testing
