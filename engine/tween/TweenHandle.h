#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {

namespace detail {
struct TweenState;
}

/// How a looping tween repeats.
enum class LoopType {
    /// Every repetition jumps back to the start value and plays again.
    Restart,
    /// Repetitions alternate forwards and backwards (2 loops: there and back).
    Yoyo,
    /// Every repetition starts where the last ended and adds the same change again: rotating an upright
    /// transform to -180 degrees, looped incrementally, turns it on to -360, -540 ... for as long as it runs.
    Incremental,
};

/// Names a tween created by the `Tween` factories; the tween itself belongs to the `TweenManager` and
/// runs and ends by itself whether or not the handle is kept. Options chain on the returned handle:
///
///     Tween::LocalMoveY(bar, -670.0f, 0.5f).From(-770.0f).SetEase(Ease::OutBack).OnComplete([] { ... });
///
/// Options may be set until the tween's first step (the next tween pass, see `Tween`); later changes of
/// ease and loops still apply, a later delay or start value is refused with a warning. Every call on a
/// handle whose tween is over (finished, killed, or its target destroyed), and on an empty handle, does
/// nothing — except `OnComplete` on the handle of a zero-length tween, which completed within the call
/// that created it: the callback runs at once. Handles are cheap to copy and safe to keep after the
/// engine that made them has gone. Main thread only.
class TweenHandle {
public:
    TweenHandle() = default;

    /// The ease of every repetition; `Ease::Unset` is the default (OutQuad; Linear for shakes).
    TweenHandle& SetEase(Ease ease);
    /// `loops` plays in all (1 = once, the default; 0 counts as 1; -1 forever) and how they repeat.
    /// A tween that loops forever never completes by itself.
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds before the tween starts; the start value is read when the delay is over.
    TweenHandle& SetDelay(float seconds);
    /// Starts from `value` instead of the target's current value and writes it to the target at once
    /// (also during a delay). A float fits float tweens and uniform scales, a Vec3 the position and
    /// scale tweens, a Color the colour tweens; a value that does not fit is refused with an error line.
    TweenHandle& From(float value);
    TweenHandle& From(Vec3 value);
    TweenHandle& From(Color value);
    /// Called once when the tween completes (not when it is killed without completing, nor when its
    /// target goes). Runs inside the exception boundary, in the tween pass; it may create and kill tweens,
    /// including its own.
    TweenHandle& OnComplete(std::function<void()> callback);
    /// With `unscaled` the tween runs on unscaled time (it keeps moving while the game is paused by a
    /// time scale of 0).
    TweenHandle& SetUpdate(bool unscaled);

    /// Ends the tween now. With `complete` it first jumps to its end value (the end of the current
    /// repetition for one that loops forever) and runs its completion callback.
    void Kill(bool complete = false);
    /// True while the tween exists: waiting for its delay, or running.
    bool IsActive() const;

    std::uint64_t id() const { return id_; }

private:
    friend class TweenManager;
    TweenHandle(std::uint64_t id, bool completedInCall) : id_(id), completedInCall_(completedInCall) {}
    static detail::TweenState* Find(std::uint64_t id);

    std::uint64_t id_ = 0;
    bool completedInCall_ = false;
};

}  // namespace engine
