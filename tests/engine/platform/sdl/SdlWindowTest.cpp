/*
 * Drives a hidden SDL window with hand-made events and checks what comes out the other side: the
 * quit callback, the focus and quit state in Application, the exposed flag, the size in Screen and
 * two window class environment variables. The event tests share one pattern: push an event onto
 * SDL's queue, call PumpEvents so that it is handled, then read the state. Application, Screen and
 * the environment belong to the whole process, so the tests put values back when they finish. The
 * class test opens its windows itself, because the variables must be in place before opening.
 */
#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace engine::sdl {
namespace {

// The event is zeroed first, so that fields not set here hold no stray values. The window ID ties
// the event to one window; tests change it afterwards to imitate another window.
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
        // The callback captures the fixture, so the window must not outlive it; TearDown destroys
        // the window first.
        options.onQuit = [this] { ++quits_; };
        std::string error;
        window_ = SdlWindow::Open(options, error);
        ASSERT_TRUE(window_) << error;
        // Whatever SDL queued while the window opened is not part of the test.
        PumpEvents();
        // Cleared after the pump, so a test counts only the quits that it causes itself.
        quits_ = 0;
    }
    // The window goes before the shared state is restored, so that these values are the last ones
    // written. It also runs when SetUp failed to open a window; resetting an empty pointer does
    // nothing.
    void TearDown() override {
        window_.reset();
        Application::SetFocused(true);
        Screen::SetSize(540, 960);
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
    // SetUp cleared the request, so a true value here could only have come from handling this
    // event.
    EXPECT_FALSE(Application::quitRequested());
}

TEST_F(SdlWindowEvents, FocusFollowsTheWindowsOwnFocusEvents) {
    SDL_Event lost = WindowEvent(window_->handle(), SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_EQ(SDL_PushEvent(&lost), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_FALSE(Application::isFocused());

    // Another window's focus is not this one's.
    SDL_Event elsewhere = WindowEvent(window_->handle(), SDL_WINDOWEVENT_FOCUS_GAINED);
    // Focus is still false from the step before, so if this event were wrongly accepted the flag
    // would turn true and the next check would fail.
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

// Builds a fresh key press: zeroing leaves the repeat count at 0, and the window ID at 0 too, so
// the event names no window. The scancode is looked up from the keycode under the current layout.
SDL_Event KeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = mod;
    return event;
}

// Shown afresh (uncovered) or resized, the window must be drawn again: it says so once per time.
TEST_F(SdlWindowEvents, ExposureAndResizesAreReportedOnceEach) {
    // Discards an exposure left over from opening, since taking the flag also clears it; otherwise
    // the first check in the loop could fail.
    window_->TakeExposed();
    for (SDL_WindowEventID id : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_FALSE(window_->TakeExposed());
        SDL_Event event = WindowEvent(window_->handle(), id);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        PumpEvents();
        EXPECT_TRUE(window_->TakeExposed());
        EXPECT_FALSE(window_->TakeExposed());
    }
    // Another window's exposure is not this one's.
    SDL_Event elsewhere = WindowEvent(window_->handle(), SDL_WINDOWEVENT_EXPOSED);
    elsewhere.window.windowID += 1;
    ASSERT_EQ(SDL_PushEvent(&elsewhere), 1) << SDL_GetError();
    PumpEvents();
    EXPECT_FALSE(window_->TakeExposed());
}

TEST_F(SdlWindowEvents, TheScreenIsTheWindowsDrawableSizeAfterEveryToggleAndResize) {
    // Compares against the size in pixels, which can differ from the window's size in screen
    // coordinates on a high-density display.
    auto expectScreenIsTheWindow = [&](const char* when) {
        SCOPED_TRACE(when);
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window_->handle(), &width, &height);
        EXPECT_EQ(Screen::width(), width);
        EXPECT_EQ(Screen::height(), height);
    };
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_->handle()), &display), 0) << SDL_GetError();
    ASSERT_NE(display.w, 540) << "the display must differ from the window for the test to tell them apart";

    const SDL_Event toggles[] = {KeyDown(SDLK_F11), KeyDown(SDLK_RETURN, KMOD_LALT), KeyDown(SDLK_KP_ENTER, KMOD_RALT)};
    // Three rounds of three keys, each pressed twice, make 18 toggles, so a size that is restored
    // only the first time is caught.
    for (int round = 0; round < 3; ++round) {
        for (const SDL_Event& toggle : toggles) {
            SCOPED_TRACE(::testing::Message() << "round " << round << ", key " << toggle.key.keysym.sym);
            // SDL_PushEvent takes a non-const pointer and stamps the event with the time, so each
            // push gets its own copy of the constant entry.
            SDL_Event event = toggle;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            PumpEvents();
            EXPECT_TRUE(window_->fullscreen());
            expectScreenIsTheWindow("full screen");
            EXPECT_EQ(Screen::width(), display.w);
            EXPECT_EQ(Screen::height(), display.h);

            event = toggle;
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            PumpEvents();
            EXPECT_FALSE(window_->fullscreen());
            expectScreenIsTheWindow("back in the window");
            EXPECT_EQ(Screen::width(), 540);
            EXPECT_EQ(Screen::height(), 960);
        }
    }

    // Enter without Alt, and a held key's repeats, toggle nothing.
    SDL_Event enter = KeyDown(SDLK_RETURN);
    SDL_Event repeat = KeyDown(SDLK_F11);
    repeat.key.repeat = 1;
    ASSERT_EQ(SDL_PushEvent(&enter), 1);
    ASSERT_EQ(SDL_PushEvent(&repeat), 1);
    PumpEvents();
    EXPECT_FALSE(window_->fullscreen());

    // A resize by the user or the window manager reaches the screen through the window's events.
    SDL_SetWindowSize(window_->handle(), 360, 720);
    PumpEvents();
    expectScreenIsTheWindow("resized");
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 720);
}

// SDL names the window after these when its video starts: the game's id unless the player set one.
TEST(SdlWindowClass, OpeningSetsTheAppIdWhereNoClassIsSetAndLeavesASetOneAlone) {
    struct Case {
        const char* preset;  // nullptr: not set
        const char* expected;
    };
    // With no preset, both variables must end up as kAppId; with "my.own.Class" set beforehand,
    // both must still read "my.own.Class" after opening.
    const Case cases[] = {{nullptr, kAppId}, {"my.own.Class", "my.own.Class"}};
    for (const Case& c : cases) {
        for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
            if (c.preset) {
                ::setenv(name, c.preset, 1);
            } else {
                ::unsetenv(name);
            }
        }
        WindowOptions options;
        options.hidden = true;
        std::string error;
        std::unique_ptr<SdlWindow> window = SdlWindow::Open(options, error);
        ASSERT_TRUE(window) << error;
        for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"}) {
            const char* value = std::getenv(name);
            ASSERT_NE(value, nullptr) << name;
            EXPECT_STREQ(value, c.expected) << name << " preset " << (c.preset ? c.preset : "(none)");
            ::unsetenv(name);
        }
        // This test has no fixture to tidy up after it, so each case closes its window and
        // restores the screen size before the next one opens.
        window.reset();
        Screen::SetSize(540, 960);
    }
}

}  // namespace
}  // namespace engine::sdl
