#include "engine/platform/sdl/SdlWindow.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

namespace engine::sdl {
namespace {

SDL_Window* gOpenWindow = nullptr;

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    if (gOpenWindow) {
        error = "a window is already open";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, options.onQuit));
}

SdlWindow::SdlWindow(SDL_Window* window, std::function<void()> onQuit) : window_(window), onQuit_(std::move(onQuit)) {
    gOpenWindow = window_;
    handlerId_ = AddEventHandler([this](const SDL_Event& event) { OnEvent(event); });
    Application::SetFocused(true);
    UpdateScreenSize();
}

SdlWindow::~SdlWindow() {
    RemoveEventHandler(handlerId_);
    gOpenWindow = nullptr;
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::SetFullscreen(bool on) {
    // Full screen is a borderless window over the whole display, asked of the window system like any
    // other move and resize. SDL's own desktop full screen assumes a window manager grants it: on a bare
    // X server nothing does, SDL still takes the window for display-sized, and leaving it again restores
    // nothing. A plain resize is either done or answered with the size the window really got, and each
    // answer arrives as a size event that re-reads the screen.
    if (on != fullscreen_) {
        if (on) {
            const int display = SDL_GetWindowDisplayIndex(window_);
            SDL_Rect bounds;
            if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) {
                Log::Warning(std::string("[Window] full screen could not be switched on: ") + SDL_GetError());
                UpdateScreenSize();
                return;
            }
            SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
            SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        } else {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
            SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        }
        fullscreen_ = on;
    }
    UpdateScreenSize();
}

void SdlWindow::UpdateScreenSize() {
    int width = 0;
    int height = 0;
    if (SDL_Renderer* renderer = SDL_GetRenderer(window_)) {
        SDL_GetRendererOutputSize(renderer, &width, &height);
    } else {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
    Screen::SetSize(width, height);
}

bool SdlWindow::TakeExposed() {
    const bool exposed = exposed_;
    exposed_ = false;
    return exposed;
}

void SdlWindow::OnEvent(const SDL_Event& event) {
    switch (event.type) {
        // The window only reports the wish to quit; whoever opened it decides what that means.
        case SDL_QUIT:
            if (onQuit_) onQuit_();
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat != 0) break;
            const SDL_Keycode key = event.key.keysym.sym;
            const bool altEnter =
                (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || altEnter) SetFullscreen(!fullscreen());
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    UpdateScreenSize();
                    exposed_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
                // Only the flag changes here; the frame loop reads it and pauses the game.
                case SDL_WINDOWEVENT_FOCUS_GAINED: Application::SetFocused(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: Application::SetFocused(false); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace engine::sdl
