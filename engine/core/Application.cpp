/*
 * Holds the process-wide application state in file-scope variables behind static accessors. The
 * quit request is atomic; the other variables are plain, so threads that share them have to order
 * their accesses themselves.
 */
#include "engine/core/Application.h"

#include <atomic>
#include <utility>

namespace engine {
namespace {

int gTargetFrameRate = 60;
bool gFocused = true;
bool gAutoplay = false;
Application::AutoplayDifficulty gAutoplayDifficulty = Application::AutoplayDifficulty::Alternate;
int gAutoplayPlays = 1;
std::vector<std::string> gAutoplayReports;
// Written by Ctrl+C's handler as well as by the game, so only a lock-free store will do.
std::atomic<bool> gQuitRequested{false};
// A signal handler may interrupt a thread at any point, and an atomic built on a lock could then
// wait for a lock that same thread holds. The build fails on such a platform.
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { gTargetFrameRate = framesPerSecond; }
void Application::Quit() { gQuitRequested.store(true); }
bool Application::quitRequested() { return gQuitRequested.load(); }
void Application::ClearQuitRequest() { gQuitRequested.store(false); }
bool Application::isFocused() { return gFocused; }
void Application::SetFocused(bool focused) { gFocused = focused; }
bool Application::autoplay() { return gAutoplay; }
void Application::SetAutoplay(bool autoplay) { gAutoplay = autoplay; }
Application::AutoplayDifficulty Application::autoplayDifficulty() { return gAutoplayDifficulty; }
void Application::SetAutoplayDifficulty(AutoplayDifficulty difficulty) { gAutoplayDifficulty = difficulty; }
int Application::autoplayPlays() { return gAutoplayPlays; }
void Application::SetAutoplayPlays(int plays) { gAutoplayPlays = plays; }
void Application::ReportAutoplayPlay(std::string summary) { gAutoplayReports.push_back(std::move(summary)); }
// Refers to the live list: a later report may move its elements, and ResetAutoplay empties it.
const std::vector<std::string>& Application::autoplayReports() { return gAutoplayReports; }
// Leaves gAutoplay as it is; just the settings of the built-in player and its reports go back.
void Application::ResetAutoplay() {
    gAutoplayDifficulty = AutoplayDifficulty::Alternate;
    gAutoplayPlays = 1;
    gAutoplayReports.clear();
}

}  // namespace engine
