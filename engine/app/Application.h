#pragma once

namespace engine {

/// The running application as the game sees it.
class Application {
public:
    /// Frames per second the frame loop aims for when it runs on the wall clock (60 by default); 0 or
    /// less runs as fast as presenting allows (vsync, where the display offers it). Ignored by runs
    /// with a fixed `--dt` and by headless runs, which never wait.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// Asks the frame loop to stop after the current frame.
    static void Quit();

    /// Whether the window has the keyboard focus (true headless). The game keeps running without it.
    static bool isFocused();
    /// Set by the window as focus comes and goes.
    static void SetFocused(bool focused);
};

}  // namespace engine
