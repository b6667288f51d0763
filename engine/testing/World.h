#pragma once

#include "engine/cloud/Kelvane.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

struct LogLine {
    LogLevel level;
    std::string text;
};

struct WorldOptions {
    float deltaTime = 1.0f / 60.0f;
    std::uint32_t seed = 1;
    /// Keep log lines off stderr (they are captured either way).
    bool quiet = true;
    /// Folder holding Scenes/, Prefabs/ ...; empty uses the shipped assets.
    std::filesystem::path assetRoot;
};

/// A headless engine for tests: a fixed frame time, a seeded random source, captured log lines, hooks to
/// inject input before each frame, and scenes loaded from text or from the shipped files.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Runtime& runtime() { return *runtime_; }
    /// The world's own preference store (in memory), installed as `Keepbox::Current()` while it lives.
    Keepbox& prefs() { return prefs_; }
    /// The world's own cloud, installed as `cloud::Kelvane::Current()` while it lives: an embedded
    /// database kept in memory, until UseCloudBackend() replaces it.
    cloud::Kelvane& cloud() { return *cloud_; }
    /// Replaces the world's cloud by one over `backend` (a cloud::ScriptedBackend the test keeps to script
    /// it); the operations of the one replaced finish first.
    void UseCloudBackend(std::shared_ptr<cloud::Backend> backend);
    float deltaTime() const { return deltaTime_; }
    void SetDeltaTime(float seconds) { deltaTime_ = seconds; }

    /// Runs whole frames at the fixed frame time.
    void Step(int frames = 1);
    /// Runs as many frames as fit in `seconds` of game time (rounded to the nearest frame).
    void Advance(float seconds);

    /// Makes a scene from JSON text the active scene; false when it has errors (logged).
    bool LoadSceneText(std::string_view json, const std::string& name = "test");
    /// Loads a shipped scene by its path ("Assets/Scenes/Build/Game") at once.
    bool LoadScene(const std::string& path);

    GameObject& CreateObject(std::string name = "GameObject") { return GameObject::Create(std::move(name)); }

    /// Called before every frame with the number of the frame about to run (input injection).
    void OnBeforeFrame(std::function<void(std::int64_t frame)> hook) { beforeFrame_.push_back(std::move(hook)); }

    const std::vector<LogLine>& logs() const { return logs_; }
    void ClearLogs() { logs_.clear(); }
    /// Lines at `level` that contain `text`.
    int CountLogs(LogLevel level, std::string_view text) const;
    bool HasLog(LogLevel level, std::string_view text) const { return CountLogs(level, text) > 0; }
    /// Every captured line, one per row, for failure messages.
    std::string LogText() const;

private:
    Keepbox prefs_;
    std::unique_ptr<cloud::Kelvane> cloud_;
    std::unique_ptr<Runtime> runtime_;
    float deltaTime_;
    std::vector<LogLine> logs_;
    Log::SinkId sink_ = 0;
    bool quiet_;
    std::vector<std::function<void(std::int64_t)>> beforeFrame_;
};

}  // namespace engine::testing
