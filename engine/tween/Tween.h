#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenTargets.h"
#include "engine/tween/detail/PropertyAccess.h"
#include "engine/tween/detail/TweenState.h"

#include <cstddef>
#include <functional>

namespace engine {

class Object;
class Transform;

/// Fire-and-forget animation. Each factory creates a tween owned by the running engine's
/// `TweenManager` and returns a handle for chaining options (see `TweenHandle`); nothing needs to be
/// kept or cleaned up:
///
///     Tween::LocalMoveY(bar, -670.0f, 0.5f).From(-770.0f);
///     Tween::RotateZ(rabbit, -180.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
///     Tween::Fade(image, 0.0f, 1.0f).OnComplete([this] { ... });
///
/// Timing. Durations and delays are seconds of scaled game time (`SetUpdate(true)`: unscaled). A tween
/// advances in every tween pass (after `Update` and the frame's sequences) that begins after it was
/// created, by that frame's delta time. So a 1 s tween started from `Start`, `Update` or a sequence step
/// moves in that same frame's pass already, reaches its exact end value in the pass of the frame whose
/// time is its creation frame's time + 1 s - that frame's delta time, and a sequence that starts it and
/// then waits `WaitForSeconds(1)` resumes to find it at its end value. A tween created between frames
/// (as tests do) reaches its end after exactly duration / dt steps.
///
/// Start values are read when the tween starts — in its first pass, after any delay — not when it is
/// created: a value written after the factory call but before that pass is where the tween starts. `From` replaces the
/// start value (and writes it at once). A tween of zero length (or less) writes its end value within the factory call.
/// The end value of a finished tween is exact, whatever the ease (also for overshooting eases such as OutBack).
///
/// Targets are held by `Ref`: a tween whose target is destroyed ends silently. Tweens keep running on
/// inactive objects. Two tweens on the same property both write each frame, the later-created last.
/// All calls on the main thread, with an engine running.
class Tween {
public:
    Tween() = delete;

    // Position, in the transform's local space (relative to its parent) ...
    static TweenHandle LocalMove(Transform& transform, Vec3 to, float duration);
    static TweenHandle LocalMoveX(Transform& transform, float to, float duration);
    static TweenHandle LocalMoveY(Transform& transform, float to, float duration);
    // ... and in world space.
    static TweenHandle Move(Transform& transform, Vec3 to, float duration);
    static TweenHandle MoveX(Transform& transform, float to, float duration);
    static TweenHandle MoveY(Transform& transform, float to, float duration);

    /// Local scale, to `(to, to, to)` or to a vector.
    static TweenHandle Scale(Transform& transform, float to, float duration);
    static TweenHandle Scale(Transform& transform, Vec3 to, float duration);

    /// Rotation about z in degrees, world or local. The angle moves through the plain difference, with
    /// no wrapping: from 0 to 270 turns 270 degrees counter-clockwise, from 0 to -180 half a turn
    /// clockwise, and incremental loops keep adding (-360, -540 ...).
    static TweenHandle RotateZ(Transform& transform, float toDegrees, float duration);
    static TweenHandle LocalRotateZ(Transform& transform, float toDegrees, float duration);

    /// Shakes the local position (x and y; a camera shakes in its parent's space, and the shake composes
    /// with a parent that moves) around where it is when the shake starts, and ends exactly there.
    /// `vibrato`: direction changes per second; `strength`: the largest distance from the start, in
    /// units; `randomness`: degrees, 0..180, how far each swing may turn away from straight back
    /// through the start (180: any direction); `fadeOut`: the swing shrinks linearly to 0 over the
    /// shake; `snapping`: offsets from the start are rounded to whole units. The path comes from
    /// `Random`, so a seeded engine shakes the same way every time. Ease `Unset` means Linear here.
    static TweenHandle ShakePosition(Transform& transform, float duration, float strength, int vibrato = 10,
                                     float randomness = 90.0f, bool fadeOut = true, bool snapping = false);

    /// The whole colour of a sprite renderer, image or text.
    template <ColorTarget T>
    static TweenHandle ColorTo(T& target, Color to, float duration) {
        return Start(target, detail::kColorAccess<T>, detail::TweenValue::Of(to), duration);
    }
    /// The alpha of a canvas group (`alpha()`/`SetAlpha`) ...
    template <AlphaTarget T>
    static TweenHandle Fade(T& target, float toAlpha, float duration) {
        return Start(target, detail::kAlphaAccess<T>, detail::TweenValue::Of(toAlpha), duration);
    }
    /// ... or the alpha channel of a colour; r, g and b stay as they are.
    template <ColorTarget T>
    requires(!AlphaTarget<T>) static TweenHandle Fade(T& target, float toAlpha, float duration) {
        return Start(target, detail::kColorAlphaAccess<T>, detail::TweenValue::Of(toAlpha), duration);
    }

    /// Playback pitch and volume of an audio source.
    template <PitchTarget T>
    static TweenHandle Pitch(T& source, float to, float duration) {
        return Start(source, detail::kPitchAccess<T>, detail::TweenValue::Of(to), duration);
    }
    template <VolumeTarget T>
    static TweenHandle Volume(T& source, float to, float duration) {
        return Start(source, detail::kVolumeAccess<T>, detail::TweenValue::Of(to), duration);
    }

    /// Any float: the start value comes from `getter` when the tween starts, each frame's value goes to
    /// `setter`. The tween lives as long as `target` does; the callbacks must not outlive what they
    /// capture beyond that target.
    static TweenHandle To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                          float duration);
    /// Any float, from `from` to `to`: `setter` receives `from` at once, then each frame's value.
    static TweenHandle Float(Object& target, float from, float to, float duration, std::function<void(float)> setter);

    /// Ends every tween of `target` (for a GameObject: also those on its components, such as its
    /// transform); with `complete` they jump to their end values and run their completion callbacks.
    /// Returns how many ended.
    static int Kill(const Object& target, bool complete = false);
    /// Tweens waiting for their delay or running.
    static std::size_t ActiveCount();

private:
    static TweenHandle Start(Object& target, const detail::TweenAccess& access, detail::TweenValue to, float duration);
};

}  // namespace engine
