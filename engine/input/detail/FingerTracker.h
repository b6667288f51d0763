#pragma once

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine::detail {

/// The fingers on the screen, frame by frame, as `Input` reports them (see Input.h for the rules of
/// phases, finger numbers and order). It also keeps which finger drives mouse button 0; it never
/// touches the mouse itself, but tells its owner what that finger did through each call's `MouseEffect`.
class FingerTracker {
public:
    /// What a call did to the finger driving mouse button 0. `moved` comes first: a finger that lifts
    /// with a place moves the pointer there, then releases the button.
    struct MouseEffect {
        /// The pointer follows the finger to here.
        std::optional<Vec2> moved;
        /// The finger landed and took button 0.
        bool pressed = false;
        /// The finger lifted (or was cancelled) and let button 0 go.
        bool released = false;
    };

    /// Starts a frame: touches reported Ended or Canceled are gone, the rest are Stationary with no
    /// motion, and a finger that lifted in the frame it landed now reports its lift.
    MouseEffect BeginFrame();

    /// Applies one TouchBegin, TouchMove, TouchEnd or TouchCancel event (others are ignored). A finger
    /// that lands takes button 0 only when `mayDriveMouse` and no other finger has it.
    MouseEffect Apply(const InputEvent& event, bool mayDriveMouse);

    /// Cancels every finger still down (a finger in its Began frame reports it next frame).
    MouseEffect CancelAll();

    /// The touches of this frame, in the order the fingers began.
    const std::vector<Touch>& touches() const { return touches_; }

private:
    struct FingerSource {
        std::int64_t device = 0;
        std::int64_t finger = 0;
        /// The finger lifted in the frame it landed; it reports this phase next frame.
        bool endPending = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
        /// Where it was when the frame began, for deltaPosition.
        Vec2 frameStart;
    };

    int Find(std::int64_t device, std::int64_t finger) const;
    int LowestFreeFingerId() const;
    void Begin(const InputEvent& event, bool mayDriveMouse, MouseEffect& effect);
    void Move(int index, Vec2 position, MouseEffect& effect);
    void Lift(int index, TouchPhase phase, MouseEffect& effect);
    /// Lifts at once, or next frame for a finger still in its Began frame.
    void LiftOrDefer(int index, TouchPhase phase, MouseEffect& effect);
    void SetPosition(int index, Vec2 position, MouseEffect& effect);

    std::vector<Touch> touches_;
    std::vector<FingerSource> sources_;  // parallel to touches_
    /// The fingerId driving mouse button 0, or -1.
    int mouseFinger_ = -1;
};

}  // namespace engine::detail
