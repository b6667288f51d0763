#pragma once

#include "effects/EasingType.h"

namespace game {

/// Maps a time within a duration to a value between a start and an end value along one of the
/// `EasingType` curves. Stateless; every function is pure and callable from anywhere. All arithmetic is
/// single precision.
///
/// The curves keep the family names, but not all of them have the classic shapes:
/// - every InOut and OutIn curve except `EaseInOutSine` runs a whole curve over each half of the time,
///   so the value jumps back to `startValue` at the midpoint;
/// - `EaseInExpo` starts 2^-10 of the range past `startValue`, and `EaseOutExpo` stops 2^-10 short of
///   `endValue`;
/// - the elastic curves are out-sine shapes; `EaseInBounce` is an out-cubic shape, and
///   `EaseOutBounce` rises to 0.6^3 * 0.4^2 of the range at 60 % of the time and ends at `startValue`;
/// - the back curves overshoot with s = 1.70158 on both halves of their InOut and OutIn forms;
/// - the flash curves oscillate `flashCount` half-waves, damped by `decayFactor` per half-wave:
///   `EaseFlash` (and the identical `EaseInFlash`) around `endValue`, `EaseOutFlash` around
///   `startValue`.
class Easing {
public:
    /// The value at `time` seconds of a motion of `duration` seconds from `startValue` to `endValue`.
    /// The time ratio is clamped to [0, 1], so a time past the duration gives the curve's end and a
    /// negative time its start. A `duration` of zero or less (or not a number) is a motion that is over
    /// at once: a negative time gives the curve's start, any other its end. An `easingType` outside
    /// 0..45 eases linearly. `flashCount` and `decayFactor` are read by the flash curves only.
    static float UseEasing(float startValue, float endValue, float time, float duration, EasingType easingType,
                           int flashCount = 3, float decayFactor = 0.5f);

private:
    // One per curve, taking the time ratio t; only Linear clamps it.
    static float Linear(float startValue, float endValue, float t);
    static float EaseInSine(float startValue, float endValue, float t);
    static float EaseOutSine(float startValue, float endValue, float t);
    static float EaseInOutSine(float startValue, float endValue, float t);
    static float EaseOutInSine(float startValue, float endValue, float t);
    static float EaseInQuad(float startValue, float endValue, float t);
    static float EaseOutQuad(float startValue, float endValue, float t);
    static float EaseInOutQuad(float startValue, float endValue, float t);
    static float EaseOutInQuad(float startValue, float endValue, float t);
    static float EaseInCubic(float startValue, float endValue, float t);
    static float EaseOutCubic(float startValue, float endValue, float t);
    static float EaseInOutCubic(float startValue, float endValue, float t);
    static float EaseOutInCubic(float startValue, float endValue, float t);
    static float EaseInQuart(float startValue, float endValue, float t);
    static float EaseOutQuart(float startValue, float endValue, float t);
    static float EaseInOutQuart(float startValue, float endValue, float t);
    static float EaseOutInQuart(float startValue, float endValue, float t);
    static float EaseInQuint(float startValue, float endValue, float t);
    static float EaseOutQuint(float startValue, float endValue, float t);
    static float EaseInOutQuint(float startValue, float endValue, float t);
    static float EaseOutInQuint(float startValue, float endValue, float t);
    static float EaseInExpo(float startValue, float endValue, float t);
    static float EaseOutExpo(float startValue, float endValue, float t);
    static float EaseInOutExpo(float startValue, float endValue, float t);
    static float EaseOutInExpo(float startValue, float endValue, float t);
    static float EaseInCirc(float startValue, float endValue, float t);
    static float EaseOutCirc(float startValue, float endValue, float t);
    static float EaseInOutCirc(float startValue, float endValue, float t);
    static float EaseOutInCirc(float startValue, float endValue, float t);
    static float EaseInElastic(float startValue, float endValue, float t);
    static float EaseOutElastic(float startValue, float endValue, float t);
    static float EaseInOutElastic(float startValue, float endValue, float t);
    static float EaseOutInElastic(float startValue, float endValue, float t);
    static float EaseInBack(float startValue, float endValue, float t);
    static float EaseOutBack(float startValue, float endValue, float t);
    static float EaseInOutBack(float startValue, float endValue, float t);
    static float EaseOutInBack(float startValue, float endValue, float t);
    static float EaseInBounce(float startValue, float endValue, float t);
    static float EaseOutBounce(float startValue, float endValue, float t);
    static float EaseInOutBounce(float startValue, float endValue, float t);
    static float EaseOutInBounce(float startValue, float endValue, float t);
    static float EaseFlash(float startValue, float endValue, float t, int flashCount, float decayFactor);
    static float EaseInFlash(float startValue, float endValue, float t, int flashCount, float decayFactor);
    static float EaseOutFlash(float startValue, float endValue, float t, int flashCount, float decayFactor);
    static float EaseInOutFlash(float startValue, float endValue, float t, int flashCount, float decayFactor);
    static float EaseOutInFlash(float startValue, float endValue, float t, int flashCount, float decayFactor);
};

}  // namespace game
