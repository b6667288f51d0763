#pragma once

#include <string>
#include <vector>

namespace engine {

/// The running application as the game sees it, and the state the frame loop and the platform share
/// through it: the target frame rate, the keyboard focus, the request to quit and whether a built-in
/// player drives the input. It lives at the
/// bottom of the engine so that the renderer, the UI and the backends can read it without reaching up
/// into the frame loop; the frame loop reads it between frames.
class Application {
public:
    /// Frames per second the frame loop aims for when it runs on the wall clock (60 by default); 0 or
    /// less runs as fast as presenting allows (vsync, where the display offers it). Ignored by runs
    /// with a fixed `--dt` and by headless runs, which never wait.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// Asks the frame loop to stop after the current frame. Also safe from a signal handler.
    static void Quit();
    /// Whether `Quit` was asked for since the frame loop started; the loop reads it before each frame.
    static bool quitRequested();
    /// Forgets an earlier `Quit`. The frame loop calls it as it is set up.
    static void ClearQuitRequest();

    /// Whether the window has the keyboard focus (true headless). Without it the frame loop pauses the
    /// game until it comes back; a headless run goes on whatever this says.
    static bool isFocused();
    /// Set by the window as focus comes and goes.
    static void SetFocused(bool focused);

    /// Whether the run was started with `--autoplay`: the game's built-in player then drives the input,
    /// through `Input` like a person would. False unless set; the engine sets it from the options.
    static bool autoplay();
    static void SetAutoplay(bool autoplay);

    /// The difficulty the built-in player picks on the title: `Alternate` is Easy first, then Normal and
    /// Easy in turn.
    enum class AutoplayDifficulty { Alternate, Easy, Normal };
    static AutoplayDifficulty autoplayDifficulty();
    static void SetAutoplayDifficulty(AutoplayDifficulty difficulty);
    /// How many plays the built-in player finishes (each from the title back to the title) before it
    /// quits the game; 0 plays on until the frame loop ends. 1 unless set.
    static int autoplayPlays();
    static void SetAutoplayPlays(int plays);
    /// The built-in player's one-line summary of each play it finished, in order; the frame loop prints
    /// them and tells from their number whether the run did what it was asked.
    static void ReportAutoplayPlay(std::string summary);
    static const std::vector<std::string>& autoplayReports();
    /// Forgets the reports and sets the difficulty and plays back to their defaults.
    static void ResetAutoplay();
};

}  // namespace engine
