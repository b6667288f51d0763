#pragma once

#include "engine/core/Math.h"

namespace engine {

/// The primary pointer (mouse button 0, or the first finger) as one frame sees it.
struct PointerFrame {
    /// Screen pixels, origin at the bottom-left corner.
    Vec2 position;
    /// The position means something this frame (a mouse over the game, or a finger down). Hover
    /// highlights need it; presses and releases are taken either way.
    bool present = false;
    /// Button 0 or the finger is down now (or went down this frame).
    bool held = false;
    /// Went down this frame.
    bool pressed = false;
    /// Went up this frame (a press and a release may share a frame).
    bool released = false;
};

/// Where the UI reads the pointer from: the game's `Input` (the default, see `InputPointerSource`) or a
/// script. `Read` is called once per frame at the start of the frame, after input has taken the
/// frame's events. Reading never consumes anything: the game still sees every press.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    virtual PointerFrame Read() = 0;
};

}  // namespace engine
