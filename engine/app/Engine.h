#pragma once

#include <memory>
#include <string>

#include "engine/app/Options.h"
#include "engine/core/Runtime.h"

namespace engine {

/// The game executable's engine: options, data folder, logs, the boot scene and the frame loop.
class Engine {
public:
    /// Runs the game until it quits or `--frames` are done; returns the process exit code.
    static int Main(int argc, const char* const* argv, const std::string& startupScene);

    explicit Engine(Options options);
    ~Engine();

    /// Boots a scene; false when it cannot be loaded.
    bool Boot(const std::string& scenePath);
    /// Runs frames until quit is requested or the frame budget is spent.
    void Loop();

    Runtime& runtime() { return *runtime_; }
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }

    /// Asks the loop to stop after the current frame (Application.Quit).
    static void RequestQuit();

private:
    Options options_;
    std::string dataDir_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine
