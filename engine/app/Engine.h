#pragma once

#include "engine/app/Options.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"

#include <memory>
#include <string>

namespace engine {

class Renderer;
namespace sdl {
class SdlWindow;
}

/// The game executable's engine: options, the data folder with its preference store (saved when the
/// game ends, also on Ctrl+C, and whenever the window loses the focus), logs, the window and sound
/// device, the boot scene and the frame loop.
class Engine {
public:
    /// Runs the game until it quits or `--frames` are done; returns the process exit code.
    static int Main(int argc, const char* const* argv, const std::string& startupScene);

    explicit Engine(Options options);
    ~Engine();

    /// Opens the window, its renderer and the sound card, or, headless, sets up drawing without any SDL
    /// video (an offscreen software target when screenshots are asked for, else the null renderer) and
    /// sound through the silent device. False, with an error line, when the window cannot open (no
    /// display: run with --headless). Call before `Boot`.
    bool StartDisplay();
    /// Boots a scene; false when it cannot be loaded.
    bool Boot(const std::string& scenePath);
    /// Runs frames until quit is requested or the frame budget is spent. Screenshots asked for with
    /// --screenshot are taken at the end of their frames; on the wall clock the loop waits out each
    /// frame to `Application::targetFrameRate()`. `Application::Quit()` (also Ctrl+C, and closing the
    /// window) ends it after the frame it is asked in. A frame in which the window loses the focus is
    /// followed by a save of the preference store.
    void Loop();

    Runtime& runtime() { return *runtime_; }
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    Options options_;
    std::string dataDir_;
    std::unique_ptr<Keepbox> prefs_;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine
