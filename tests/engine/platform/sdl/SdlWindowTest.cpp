#include "engine/core/Application.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace engine::sdl {
namespace {

SDL_Event WindowEvent(SDL_Window* window, SDL_WindowEventID id) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = static_cast<Uint8>(id);
    return event;
}

class SdlWindowEvents : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ClearQuitRequest();
        WindowOptions options;
        options.hidden = true;
        options.onQuit = [this] { ++quits_; };
        std::string error;
        window_ = SdlWindow::Open(options, error);
        ASSERT_TRUE(window_) << error;
        // Whatever SDL queued while the window opened is not part of the test.
        PumpEvents();
        quits_ = 0;
    }
    void TearDown() override {
        window_.reset();
        Application::SetFocused(true);
    }

    std::unique_ptr<SdlWindow> window_;
    int quits_ = 0;
};

TEST_F(SdlWindowEvents, AQuitIsReportedToWhoeverOpenedTheWindowAndDecidesNothingItself) {
    SDL_Event quit;
    std::memset(&quit, 0, sizeof quit);
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_EQ(quits_, 1);
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(SdlWindowEvents, FocusFollowsTheWindowsOwnFocusEvents) {
    SDL_Event lost = WindowEvent(window_->handle(), SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_FALSE(Application::isFocused());

    // Another window's focus is not this one's.
    SDL_Event elsewhere = WindowEvent(window_->handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
    elsewhere.window.windowID += 1000;
    ASSERT_EQ(SDL_PushEvent(&elsewhere), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_FALSE(Application::isFocused());

    SDL_Event gained = WindowEvent(window_->handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(SDL_PushEvent(&gained), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_TRUE(Application::isFocused());
    EXPECT_EQ(quits_, 0);
}

}  // namespace
}  // namespace engine::sdl
