#pragma once

#include "engine/core/System.h"

#include <array>
#include <cstdint>
#include <map>

struct _SDL_GameController;
union SDL_Event;

namespace engine::sdl {

/// Game controllers, through SDL's game-controller layer, played as the keyboard and mouse the game
/// already reads, so nothing in the game knows about pads:
///
/// - the left stick past `kDeadZone` (either way, on either axis) or the d-pad holds the arrow key of
///   that direction (`KeyCode::LeftArrow`, ... ), so the "Horizontal" and "Vertical" axes follow it;
/// - the south button (A on most pads) is `KeyCode::GamepadSouth` and, while `Input::gamepadSouthClicks()`
///   (the default), also mouse button 0, pressed and released where the pointer is: a click on whatever
///   the pointer is over. A play switches the click off and kicks on the key, so the rabbit stays put;
///   a press that began as a click ends as one;
/// - the Start button is `KeyCode::GamepadStart` (the pause, in a play).
///
/// What every connected pad holds counts together: a direction or the button is held while any pad
/// holds it, and only the changes of that reach `Input`, as key and button events of the current
/// runtime. The pads share the arrow keys and button 0 with the keyboard and the mouse, so a pad
/// letting go also lets go of the same key or button held on the keyboard or mouse.
///
/// Created with the window (the engine asks for it as the display starts): starts SDL's
/// game-controller subsystem, opens every controller present, opens those that are plugged in later
/// (SDL_CONTROLLERDEVICEADDED) and closes those that are pulled out, letting go of what they held. Losing
/// the window's focus forgets what the pads held, as `Input` releases everything then. Main thread only.
class SdlGamepads : public System {
public:
    /// Of the stick's 32767 either way: about a quarter, past the drift of a worn stick at rest.
    static constexpr std::int16_t kDeadZone = 8000;

    /// Starts the subsystem (one warning when SDL refuses; the game then plays without pads).
    SdlGamepads();
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// What the event pump hands to the pads for one SDL event. Exposed for tests.
    void HandleEvent(const SDL_Event& event);
    /// Controllers open now.
    int openCount() const { return static_cast<int>(open_.size()); }

private:
    enum Direction { kLeft, kRight, kUp, kDown, kDirectionCount };

    struct PadState {
        std::int16_t stickX = 0;
        std::int16_t stickY = 0;
        std::array<bool, kDirectionCount> dpad{};
        bool south = false;
        bool start = false;
    };

    /// What the pads hold together, as `Input` was last told.
    struct Held {
        std::array<bool, kDirectionCount> directions{};
        bool south = false;
        bool start = false;
        /// The south press now held was also given as mouse button 0.
        bool southClicked = false;
    };

    void Open(int deviceIndex);
    void Close(std::int32_t instanceId);
    /// Tells `Input` how what the pads hold together has changed.
    void Publish();

    bool started_ = false;
    int handlerId_ = 0;
    std::map<std::int32_t, _SDL_GameController*> open_;
    std::map<std::int32_t, PadState> pads_;
    Held held_;
};

}  // namespace engine::sdl
