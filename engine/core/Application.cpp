#include "engine/core/Application.h"

#include <atomic>

namespace engine {
namespace {

int gTargetFrameRate = 60;
bool gFocused = true;
bool gAutoplay = false;
// Written by Ctrl+C's handler as well as by the game, so only a lock-free store will do.
std::atomic<bool> gQuitRequested{false};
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

}  // namespace engine
