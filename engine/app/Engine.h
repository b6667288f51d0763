#pragma once

#include "engine/app/Options.h"
#include "engine/cloud/Kelvane.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Renderer;
namespace sdl {
class SdlWindow;
}

/// The game executable's engine: options, the data folder with its preference store (saved when the
/// game ends, also on Ctrl+C, and whenever the window loses the focus) and its cloud database (whose
/// last writes finish when the game ends), logs, the window, gamepads and sound device (with the M key's
/// mute, `MuteToggle`), the notes shown over the game (`OnScreenNote`), the boot scene and the frame loop.
///
/// A failure the game can live with (a data folder that cannot be created or written, a save file of the
/// store or the cloud that is there but cannot be read, so that nothing is saved over it, a screenshot
/// that cannot be saved, a final save that fails, a log file that is a link or stops taking lines, cloud
/// writes lost for lack of space on the disk or not sent by the end of the run) is logged where it
/// happens and the game goes on; it is also kept in `failures()`, and `Main` then ends with exit code 1
/// and the reasons on its last line.
class Engine {
public:
    /// The process exit codes of `Main`.
    static constexpr int kExitSuccess = 0;
    /// Something failed while running: no complete asset folder found (`FindAssetFolder`, named on stderr
    /// before anything is written), the window or the boot scene, or a failure kept in `failures()`.
    static constexpr int kExitFailure = 1;
    /// A bad command line; the usage follows the message.
    static constexpr int kExitUsage = 2;

    /// Runs the game until it quits or `--frames` are done; returns the process exit code. It boots
    /// `startupScene`, or the `--scene` one with what `startupScene` carries over (see `Boot`). Every run
    /// that started ends with `Finish()`; when anything failed, the last line logged says why (exit code 1).
    /// The run holds its data folder (`DataFolderLock`) from before anything in it is read until it
    /// returns; a folder another game holds, or a lock file that cannot be used, ends it at once with 1,
    /// its reason on stderr and nothing written in the folder.
    static int Main(int argc, const char* const* argv, const std::string& startupScene);

    explicit Engine(Options options);
    /// Calls `Finish()` when it has not been called.
    ~Engine();

    /// Opens the window, its renderer and the sound card, or, headless, sets up drawing without any SDL
    /// video (an offscreen software target when screenshots are asked for, else the null renderer) and
    /// sound through the silent device. False, with an error line, when the window cannot open (no
    /// display: run with --headless). Call before `Boot`.
    bool StartDisplay();
    /// Boots a scene; false, with an error line, when it cannot be loaded. A scene other than
    /// `startupScene` (when one is named) starts with what the start-up scene hands every later scene:
    /// the start-up scene is loaded first, its objects wake, and the requested scene replaces it before
    /// anything has started, so only what it carries over scene loads (`DontDestroyOnLoad`) stays. A
    /// start-up scene that only loads its next scene is thus never left to do so, and the requested
    /// scene finds the same services as when it is reached by playing.
    bool Boot(const std::string& scenePath, const std::string& startupScene = {});
    /// Runs frames until quit is requested or the frame budget is spent. Screenshots asked for with
    /// --screenshot are taken at the end of their frames (one that cannot be written is a failure);
    /// headless, only those frames are drawn. On the wall clock the loop waits out each frame to
    /// `Application::targetFrameRate()`. `Application::Quit()` (also Ctrl+C, and closing the window)
    /// ends it after the frame it is asked in. A frame in which the window loses the focus is followed
    /// by a save of the preference store; then, with a window, the game pauses until the focus comes
    /// back: no frame runs (game time stands still), the mixer is paused, the last frame stays on show
    /// under the "Paused" overlay (`OnScreenNote`) and is drawn again each time the window is uncovered or
    /// resized, and the first frame after has the plain frame time, not the time spent away. Headless runs
    /// never pause. The game's own pause (`Runtime::Hold`) ends the same way: the frame after it has the
    /// plain frame time.
    void Loop();
    /// After `Loop` in an `--autoplay` run: prints the built-in player's summary of each finished play on
    /// stdout, one line each, and fails the run when it ended before the plays asked for were finished
    /// (saying so on stderr as well). Does nothing without --autoplay.
    void EndAutoplay();
    /// Ends the run: gives the cloud's last work 2 s in all (what is still waiting then is given up, named
    /// in the cloud's one error line and kept as a failure), destroys the scene, then the renderer and the
    /// window, then saves the store (the scene's OnDestroy steps may still write preferences). Only the
    /// first call does anything; every call returns false when that save failed, which is also kept as a
    /// failure.
    bool Finish();

    /// Why this run fails, in the order it happened; empty while all is well.
    const std::vector<std::string>& failures() const { return failures_; }
    /// The window (after `StartDisplay`; null headless and after `Finish`).
    sdl::SdlWindow* window() const { return window_.get(); }
    /// The renderer the frames are drawn with (after `StartDisplay`; null before and after `Finish`).
    Renderer* renderer() const { return renderer_.get(); }

    Runtime& runtime() { return *runtime_; }
    const Options& options() const { return options_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    void Fail(std::string reason) { failures_.push_back(std::move(reason)); }
    /// The pause while the window is in the background (see `Loop`).
    void WaitForFocus();

    Options options_;
    std::string dataDir_;
    std::vector<std::string> failures_;
    // Headless screenshots: the frames in between are not drawn, only those a screenshot is taken of.
    bool drawOnlyScreenshots_ = false;
    bool finished_ = false;
    bool saved_ = true;
    std::unique_ptr<Keepbox> prefs_;
    std::unique_ptr<cloud::Kelvane> cloud_;
    std::unique_ptr<sdl::SdlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace engine
