#pragma once

#include "engine/core/Math.h"

namespace engine {

/// Where a finger is in its life, as seen by one frame.
enum class TouchPhase {
    /// The finger landed in this frame (it may have moved since, within the frame).
    Began,
    /// It moved in this frame.
    Moved,
    /// It is down and did not move in this frame.
    Stationary,
    /// It lifted; reported for this one frame, then gone.
    Ended,
    /// The platform took it away (the window lost focus); reported for one frame, then gone.
    Canceled,
};

/// One finger on the screen in this frame.
struct Touch {
    /// A small number naming the finger for as long as it is down: the lowest number no other current
    /// finger uses, so the first finger is 0. A lifted finger's number is free again once its Ended frame
    /// is over.
    int fingerId = 0;
    /// Screen pixels, origin at the bottom-left corner.
    Vec2 position;
    /// Pixels moved since the previous frame (zero in the Began frame).
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
