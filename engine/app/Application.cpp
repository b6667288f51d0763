/*
 * Keeps the target frame rate and the focus flag as process-wide values behind static accessors,
 * and passes a request to quit on to Engine.
 */
#include "engine/app/Application.h"

#include "engine/app/Engine.h"

namespace engine {
namespace {
int gTargetFrameRate = 60;
bool gFocused = true;
}  // namespace

int Application::targetFrameRate() { return gTargetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { gTargetFrameRate = framesPerSecond; }
void Application::Quit() { Engine::RequestQuit(); }
bool Application::isFocused() { return gFocused; }
void Application::SetFocused(bool focused) { gFocused = focused; }

}  // namespace engine
