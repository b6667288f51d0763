#pragma once

#include "engine/input/KeyCode.h"

#include <cstdint>

union SDL_Event;

namespace engine::sdl {

/// Feeds the window's SDL events to the current runtime's `Input`. Adds one handler to the event pump
/// (later calls do nothing) and creates the runtime's `Input` system at once, so that the pump never
/// creates a system halfway through the frame's BeginFrame pass. Call it once a runtime and a window
/// exist. Main thread only.
///
/// Mouse and fingers: SDL's own synthesis is switched off both ways (`SDL_HINT_TOUCH_MOUSE_EVENTS`
/// and `SDL_HINT_MOUSE_TOUCH_EVENTS` are "0"), and any synthesised event a platform still sends (a
/// mouse event from `SDL_TOUCH_MOUSEID`, a finger from `SDL_MOUSE_TOUCHID`) is dropped. `Input` itself
/// lets the first finger drive mouse button 0, the same way headless and with a window, so a finger on
/// a phone and a mouse on a desktop both work and no press is counted twice.
///
/// Positions: mouse coordinates are window points, scaled to the drawable size (`Screen`) and flipped
/// so the origin is the bottom-left corner; finger coordinates are SDL's 0..1 of the window, mapped the
/// same way. Losing the keyboard focus or going to the background releases everything
/// (`Input::ReleaseAll`).
void InstallSdlInput();

/// What the installed handler does with one SDL event. Exposed for tests.
void HandleSdlInputEvent(const SDL_Event& event);

/// The engine's key for an SDL key event's keycode and scancode: the keycode (what the layout prints
/// on the key) when we name it, else the scancode (where the key sits); `KeyCode::None` when neither.
KeyCode KeyCodeFromSdl(std::int32_t keycode, int scancode);

}  // namespace engine::sdl
