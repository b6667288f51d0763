#pragma once

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine::sdl {

/// The game's one reverse-DNS name: its window's class (X11 WM_CLASS) and app id (Wayland), the name of its
/// desktop entry, icon and AppStream file, so the desktop matches the running window to its menu entry.
inline constexpr const char* kAppId = "io.github.earflip.EarFlip";

struct WindowOptions {
    std::string title = "EarFlip";
    /// The window's class and app id. SDL reads it once, when its video subsystem starts; a class already
    /// set in SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS is left as it is.
    std::string appId = kAppId;
    /// The window's size in screen coordinates (a high-DPI display gives more drawable pixels). A shown
    /// window that would not fit the first display's usable area (less its frame) opens as large as
    /// fits, of the same shape, centred there, with an information line saying so.
    int width = 540;
    int height = 960;
    bool resizable = true;
    /// Never shown (benchmarks draw into it offscreen).
    bool hidden = false;
    /// Called when the user closes the window or the system asks the program to end (SDL_QUIT), from
    /// `PumpEvents()`. The window itself does nothing more about it; without a callback it is ignored.
    std::function<void()> onQuit;
};

/// The game's window. Opening it starts SDL's video subsystem (closing it stops it again). While open it
/// handles, from the events `PumpEvents()` delivers: quit (reported to `WindowOptions::onQuit`), size
/// changes (sets `Screen` to the renderer's drawable size), exposure (`TakeExposed`), focus (`Application::isFocused`)
/// and F11 or Alt+Enter (full screen on and off). Main thread only; at most one window at a time.
class SdlWindow {
public:
    /// Null with `error` set when there is no display or SDL refuses.
    static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* handle() const { return window_; }
    /// Whether full screen was last switched on.
    bool fullscreen() const { return fullscreen_; }
    /// Full screen: a borderless window over its whole display; off again, the window gets back the
    /// position and size it had before. Either way `Screen` is re-read at once, and again from each size
    /// event the window system answers with, so the frame always fills the window as it really is.
    void SetFullscreen(bool on);
    /// Reads the drawable size (from the window's renderer when it has one) into `Screen`.
    void UpdateScreenSize();
    /// Whether the window system has shown the window afresh (uncovered, restored or resized) since the
    /// last call, so what it shows must be drawn again; the answer is taken, the next call says false.
    bool TakeExposed();

private:
    SdlWindow(SDL_Window* window, std::function<void()> onQuit);
    void OnEvent(const SDL_Event& event);

    SDL_Window* window_;
    std::function<void()> onQuit_;
    int handlerId_ = 0;
    bool fullscreen_ = false;
    bool exposed_ = false;
    // Where the window was, in screen coordinates, before full screen.
    struct {
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    } windowed_;
};

}  // namespace engine::sdl
