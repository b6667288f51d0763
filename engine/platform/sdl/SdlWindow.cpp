#include "engine/platform/sdl/SdlWindow.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::sdl {
namespace {

SDL_Window* gOpenWindow = nullptr;

// The largest size of the shape `width` x `height` that fits `area` (the size itself when it fits).
SDL_Point FitInside(int width, int height, const SDL_Rect& area) {
    if (width <= area.w && height <= area.h) return {width, height};
    const double scale = std::min(static_cast<double>(area.w) / width, static_cast<double>(area.h) / height);
    const auto side = [scale](int length) { return std::max(1, static_cast<int>(std::lround(length * scale))); };
    return {std::min(side(width), area.w), std::min(side(height), area.h)};
}

// Where a window of `size` sits centred in `area`.
SDL_Point CentreIn(const SDL_Point& size, const SDL_Rect& area) {
    return {area.x + (area.w - size.x) / 2, area.y + (area.h - size.y) / 2};
}

// A window larger than the first display's usable area (the screen less its panels) would open partly
// off the screen, its title bar out of reach: it is made as large as fits, of the same shape, and
// centred in that area. Its frame, once the window manager reports it, is fitted in as well.
void KeepOnScreen(SDL_Window* window, int width, int height) {
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) return;
    SDL_Point size = FitInside(width, height, area);
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0) {
        area = {area.x + left, area.y + top, std::max(1, area.w - left - right), std::max(1, area.h - top - bottom)};
        size = FitInside(width, height, area);
    }
    if (size.x == width && size.y == height) return;
    Log::Info("[Window] " + std::to_string(width) + "x" + std::to_string(height) + " does not fit the screen's " +
              std::to_string(area.w) + "x" + std::to_string(area.h) + ": the window opens at " +
              std::to_string(size.x) + "x" + std::to_string(size.y));
    SDL_SetWindowSize(window, size.x, size.y);
    const SDL_Point position = CentreIn(size, area);
    SDL_SetWindowPosition(window, position.x, position.y);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
    if (gOpenWindow) {
        error = "a window is already open";
        return nullptr;
    }
    // SDL 2.26 takes both from the environment as its video subsystem starts, not from a hint set later.
    if (!options.appId.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video did not start: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // A shown window opens inside the usable area at once; a hidden one keeps the size it asks for.
    SDL_Point size{options.width, options.height};
    SDL_Point position{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED)};
    SDL_Rect area;
    if (!options.hidden && SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) {
        size = FitInside(options.width, options.height, area);
        position = CentreIn(size, area);
    }
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), position.x, position.y, size.x, size.y, flags);
    if (!window) {
        error = std::string("SDL_CreateWindow failed: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (!options.hidden) KeepOnScreen(window, options.width, options.height);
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
