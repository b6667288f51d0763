#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

#include <cstdint>

namespace engine {

/// One thing the player did, in the engine's terms: what the platform's event translator and scripted
/// input hand to `Input::Post`. Positions are screen pixels with the origin at the bottom-left corner.
struct InputEvent {
    enum class Type {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchBegin,
        TouchMove,
        TouchEnd,
        TouchCancel,
        /// The window lost the keyboard and pointer: every held key and button is released and every
        /// finger is cancelled.
        ReleaseAll,
    };

    Type type = Type::KeyDown;
    KeyCode key = KeyCode::None;
    /// Mouse button: 0 left, 1 right, 2 middle.
    int button = 0;
    /// A finger is named by its device and its number on that device, as the platform reports them.
    std::int64_t touchDevice = 0;
    std::int64_t finger = 0;
    Vec2 position;
    /// False for events that leave the pointer or finger where it was (a key, a release without a place).
    bool hasPosition = false;
};

}  // namespace engine
