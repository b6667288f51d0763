/*
 * Turns elapsed time into a value between a start and an end along a chosen curve. UseEasing
 * reduces time and duration to a progress t in [0, 1] and hands it to the function matching the
 * easing type. That function asks one or two of the file-local shapes for a fraction, and Lerp
 * turns the fraction into the value. Nothing here keeps state, so calls are independent and may
 * come in any order. Not every curve finishes at the end value: some come back to the start.
 */
#include "effects/Easing.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Every constant and every step stays in single precision, so the curves give the same numbers on every
// platform that rounds floats the same way; nothing is widened to double on the way.
constexpr float kPi = 3.1415927f;
// Sets how far the back curves leave the range: with this value BackIn dips to about -0.1 near t =
// 0.42, a tenth of the distance on the wrong side of the start.
constexpr float kBackOvershoot = 1.70158f;
// Must stay exactly one above kBackOvershoot; the difference of the two is what makes BackIn(1)
// come to 1.
constexpr float kBackSlope = 2.70158f;  // the overshoot plus one

// The fraction is deliberately not limited to [0, 1], since the back and flash shapes go outside
// it: from 10 to 20, a fraction of 1.1 gives 21.
float Lerp(float startValue, float endValue, float f) { return startValue + (endValue - startValue) * f; }

// The shapes, each mapping [0, 1] to its own curve. The InOut and OutIn curves put two of them side by
// side, each over a whole half of the time, rather than halving one shape.
float SineIn(float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float SineOut(float t) { return std::sin(t * kPi / 2.0f); }
// Slow start: halfway through the time only 0.25 of the way is covered.
float QuadIn(float t) { return t * t; }
// QuadIn turned round, so it starts fast: at t = 0.5 it gives -0.5 * -1.5 = 0.75.
float QuadOut(float t) { return -t * (t - 2.0f); }
float CubicIn(float t) { return t * t * t; }
float CubicOut(float t) {
    // u runs from -1 to 0, so its cube climbs from -1 to 0 and the added 1 lifts it into [0, 1]; t
    // = 0.5 gives 1 - 0.125 = 0.875.
    const float u = t - 1.0f;
    return u * u * u + 1.0f;
}
float QuartIn(float t) { return t * t * t * t; }
float QuartOut(float t) {
    const float u = t - 1.0f;
    // An even power loses the sign of u, so the term is subtracted here where the cubic and
    // quintic forms add it. At t = 0.5 the result is 1 - 0.0625 = 0.9375.
    return 1.0f - u * u * u * u;
}
float QuintIn(float t) { return t * t * t * t * t; }
float QuintOut(float t) {
    const float u = t - 1.0f;
    return u * u * u * u * u + 1.0f;
}
// No special case at the far end: the exponential never quite reaches 0, so these start (or stop)
// 2^-10 of the range away from it.
float ExpoIn(float t) { return std::exp2(10.0f * (t - 1.0f)); }
// Starts exactly at 0 and stops at 1 - 2^-10, about 0.999, so EaseOutExpo ends just short of the
// end value.
float ExpoOut(float t) { return 1.0f - std::exp2(-10.0f * t); }
// A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. It needs t within [-1, 1], as beyond that the
// root is of a negative number and the result is not a number.
float CircIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float CircOut(float t) {
    const float u = t - 1.0f;
    return std::sqrt(1.0f - u * u);
}
float BackIn(float t) { return t * t * (kBackSlope * t - kBackOvershoot); }
float BackOut(float t) {
    const float u = t - 1.0f;
    // The mirror image of BackIn, equal to 1 - BackIn(1 - t): it passes the end, peaks near 1.1 at
    // about t = 0.58 and settles back to 1.
    return u * u * (kBackSlope * u + kBackOvershoot) + 1.0f;
}
// The same curve as CubicOut apart from rounding, with no rebound: t = 0.5 gives 0.875.
float BounceIn(float t) { return 1.0f - std::pow(1.0f - t, 3.0f); }
// t^3 (1 - t)^2: a hump that comes back to 0, so the motion ends where it began.
float BounceOut(float t) { return std::pow(t, 3.0f) * ((t - 2.0f) * t + 1.0f); }
// A cosine that swings through flashCount half-waves while decayFactor^(n * t) scales its size. It
// starts at 0 but need not end at 1: a count of 2 with a decay of 0.5 ends at 1 - 0.25 = 0.75, and
// a count of 3 at 1 + 0.125 = 1.125. A count of 0 keeps it at 0 throughout. A negative decay
// factor gives not-a-number at fractional exponents.
float FlashIn(float t, int flashCount, float decayFactor) {
    const float n = static_cast<float>(flashCount);
    return 1.0f - std::cos(t * kPi * n) * std::pow(decayFactor, n * t);
}
// The sine counterpart of FlashIn: it starts at 0 and, the count being whole, is back at 0 (within
// rounding) when t reaches 1. With a count of 2 and a decay of 0.5, t = 0.25 gives 1 * 0.5^0.5,
// about 0.71.
float FlashOut(float t, int flashCount, float decayFactor) {
    const float n = static_cast<float>(flashCount);
    return std::sin(t * kPi * n) * std::pow(decayFactor, n * t);
}

// Two separate type parameters are needed because the flash curves pass two lambdas, and each
// lambda has a type of its own; the other curves pass plain functions.
template <class First, class Second>
float Halves(float t, First first, Second second) {
    // Each half gets its own full [0, 1] progress and its result is not scaled down. With QuadIn
    // and QuadOut, t = 0.25 gives QuadIn(0.5) = 0.25, t just under 0.5 comes close to 1, and t =
    // 0.5 belongs to the second half and starts again from QuadOut(0) = 0.
    if (t < 0.5f) return first(2.0f * t);
    return second(2.0f * t - 1.0f);
}

}  // namespace

// The entry point that picks a curve by value. flashCount and decayFactor matter only to the five
// flash types; the others ignore them.
float Easing::UseEasing(float startValue, float endValue, float time, float duration, EasingType easingType,
                        int flashCount, float decayFactor) {
    // time / 0 is infinite or, at time 0, not a number, and a negative duration turns the motion
    // backwards; a motion with no length is simply over once its time has come.
    float t = 0.0f;
    if (duration > 0.0f) {
        // Time outside the motion holds at its ends: with a duration of 2, time 0.5 gives 0.25 and
        // time 3 gives 1. The circular shapes rely on this limit.
        t = std::clamp(time / duration, 0.0f, 1.0f);
    } else {
        // The finished t still goes through the curve below, so a zero duration yields the end
        // value only for curves that end there; EaseOutBounce yields the start value.
        t = time < 0.0f ? 0.0f : 1.0f;
    }

    // Every case returns, so the line after the switch is reached only by a value outside the
    // listed ones. A new easing type needs a case here, or it moves linearly.
    switch (easingType) {
        case EasingType::Linear: return Linear(startValue, endValue, t);
        case EasingType::EaseInSine: return EaseInSine(startValue, endValue, t);
        case EasingType::EaseOutSine: return EaseOutSine(startValue, endValue, t);
        case EasingType::EaseInOutSine: return EaseInOutSine(startValue, endValue, t);
        case EasingType::EaseOutInSine: return EaseOutInSine(startValue, endValue, t);
        case EasingType::EaseInQuad: return EaseInQuad(startValue, endValue, t);
        case EasingType::EaseOutQuad: return EaseOutQuad(startValue, endValue, t);
        case EasingType::EaseInOutQuad: return EaseInOutQuad(startValue, endValue, t);
        case EasingType::EaseOutInQuad: return EaseOutInQuad(startValue, endValue, t);
        case EasingType::EaseInCubic: return EaseInCubic(startValue, endValue, t);
        case EasingType::EaseOutCubic: return EaseOutCubic(startValue, endValue, t);
        case EasingType::EaseInOutCubic: return EaseInOutCubic(startValue, endValue, t);
        case EasingType::EaseOutInCubic: return EaseOutInCubic(startValue, endValue, t);
        case EasingType::EaseInQuart: return EaseInQuart(startValue, endValue, t);
        case EasingType::EaseOutQuart: return EaseOutQuart(startValue, endValue, t);
        case EasingType::EaseInOutQuart: return EaseInOutQuart(startValue, endValue, t);
        case EasingType::EaseOutInQuart: return EaseOutInQuart(startValue, endValue, t);
        case EasingType::EaseInQuint: return EaseInQuint(startValue, endValue, t);
        case EasingType::EaseOutQuint: return EaseOutQuint(startValue, endValue, t);
        case EasingType::EaseInOutQuint: return EaseInOutQuint(startValue, endValue, t);
        case EasingType::EaseOutInQuint: return EaseOutInQuint(startValue, endValue, t);
        case EasingType::EaseInExpo: return EaseInExpo(startValue, endValue, t);
        case EasingType::EaseOutExpo: return EaseOutExpo(startValue, endValue, t);
        case EasingType::EaseInOutExpo: return EaseInOutExpo(startValue, endValue, t);
        case EasingType::EaseOutInExpo: return EaseOutInExpo(startValue, endValue, t);
        case EasingType::EaseInCirc: return EaseInCirc(startValue, endValue, t);
        case EasingType::EaseOutCirc: return EaseOutCirc(startValue, endValue, t);
        case EasingType::EaseInOutCirc: return EaseInOutCirc(startValue, endValue, t);
        case EasingType::EaseOutInCirc: return EaseOutInCirc(startValue, endValue, t);
        case EasingType::EaseInElastic: return EaseInElastic(startValue, endValue, t);
        case EasingType::EaseOutElastic: return EaseOutElastic(startValue, endValue, t);
        case EasingType::EaseInOutElastic: return EaseInOutElastic(startValue, endValue, t);
        case EasingType::EaseOutInElastic: return EaseOutInElastic(startValue, endValue, t);
        case EasingType::EaseInBack: return EaseInBack(startValue, endValue, t);
        case EasingType::EaseOutBack: return EaseOutBack(startValue, endValue, t);
        case EasingType::EaseInOutBack: return EaseInOutBack(startValue, endValue, t);
        case EasingType::EaseOutInBack: return EaseOutInBack(startValue, endValue, t);
        case EasingType::EaseInBounce: return EaseInBounce(startValue, endValue, t);
        case EasingType::EaseOutBounce: return EaseOutBounce(startValue, endValue, t);
        case EasingType::EaseInOutBounce: return EaseInOutBounce(startValue, endValue, t);
        case EasingType::EaseOutInBounce: return EaseOutInBounce(startValue, endValue, t);
        case EasingType::EaseFlash: return EaseFlash(startValue, endValue, t, flashCount, decayFactor);
        case EasingType::EaseInFlash: return EaseInFlash(startValue, endValue, t, flashCount, decayFactor);
        case EasingType::EaseOutFlash: return EaseOutFlash(startValue, endValue, t, flashCount, decayFactor);
        case EasingType::EaseInOutFlash: return EaseInOutFlash(startValue, endValue, t, flashCount, decayFactor);
        case EasingType::EaseOutInFlash: return EaseOutInFlash(startValue, endValue, t, flashCount, decayFactor);
    }
    // Scene data may hold any integer for the curve; one we do not know moves in a straight line.
    return Linear(startValue, endValue, t);
}

// Limits t itself, so it can be called directly with any progress. The other curves use t as given
// and count on the caller to keep it in [0, 1].
float Easing::Linear(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, std::clamp(t, 0.0f, 1.0f));
}

float Easing::EaseInSine(float startValue, float endValue, float t) { return Lerp(startValue, endValue, SineIn(t)); }

float Easing::EaseOutSine(float startValue, float endValue, float t) { return Lerp(startValue, endValue, SineOut(t)); }

// The one in-out curve that is a single continuous shape.
float Easing::EaseInOutSine(float startValue, float endValue, float t) {
    // The cosine falls from 1 to -1 over the whole time, which makes the fraction 0.5 at the
    // midpoint and about 0.146 at t = 0.25.
    return Lerp(startValue, endValue, (1.0f - std::cos(t * kPi)) / 2.0f);
}

float Easing::EaseOutInSine(float startValue, float endValue, float t) {
    // The out shape comes first here, and likewise in the other OutIn curves: a fast start that
    // slows towards the middle, then a slow start that speeds up to the end.
    return Lerp(startValue, endValue, Halves(t, SineOut, SineIn));
}

float Easing::EaseInQuad(float startValue, float endValue, float t) { return Lerp(startValue, endValue, QuadIn(t)); }

float Easing::EaseOutQuad(float startValue, float endValue, float t) { return Lerp(startValue, endValue, QuadOut(t)); }

float Easing::EaseInOutQuad(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuadIn, QuadOut));
}

float Easing::EaseOutInQuad(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuadOut, QuadIn));
}

float Easing::EaseInCubic(float startValue, float endValue, float t) { return Lerp(startValue, endValue, CubicIn(t)); }

float Easing::EaseOutCubic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, CubicOut(t));
}

float Easing::EaseInOutCubic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, CubicIn, CubicOut));
}

float Easing::EaseOutInCubic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, CubicOut, CubicIn));
}

float Easing::EaseInQuart(float startValue, float endValue, float t) { return Lerp(startValue, endValue, QuartIn(t)); }

float Easing::EaseOutQuart(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, QuartOut(t));
}

float Easing::EaseInOutQuart(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuartIn, QuartOut));
}

float Easing::EaseOutInQuart(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuartOut, QuartIn));
}

float Easing::EaseInQuint(float startValue, float endValue, float t) { return Lerp(startValue, endValue, QuintIn(t)); }

float Easing::EaseOutQuint(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, QuintOut(t));
}

float Easing::EaseInOutQuint(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuintIn, QuintOut));
}

float Easing::EaseOutInQuint(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, QuintOut, QuintIn));
}

float Easing::EaseInExpo(float startValue, float endValue, float t) { return Lerp(startValue, endValue, ExpoIn(t)); }

float Easing::EaseOutExpo(float startValue, float endValue, float t) { return Lerp(startValue, endValue, ExpoOut(t)); }

float Easing::EaseInOutExpo(float startValue, float endValue, float t) {
    // Begins 2^-10 above the start and stops 2^-10 short of the end, as each shape's inexact side
    // falls on an outer end.
    return Lerp(startValue, endValue, Halves(t, ExpoIn, ExpoOut));
}

float Easing::EaseOutInExpo(float startValue, float endValue, float t) {
    // With the order swapped the inexact sides meet in the middle, so this form starts and ends
    // exactly on 0 and 1.
    return Lerp(startValue, endValue, Halves(t, ExpoOut, ExpoIn));
}

float Easing::EaseInCirc(float startValue, float endValue, float t) { return Lerp(startValue, endValue, CircIn(t)); }

float Easing::EaseOutCirc(float startValue, float endValue, float t) { return Lerp(startValue, endValue, CircOut(t)); }

float Easing::EaseInOutCirc(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, CircIn, CircOut));
}

float Easing::EaseOutInCirc(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, CircOut, CircIn));
}

// The elastic curves carry no oscillation: they are out-sine shapes throughout, the in and out forms
// alike, and the two two-half forms alike.
float Easing::EaseInElastic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, SineOut(t));
}

float Easing::EaseOutElastic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, SineOut(t));
}

float Easing::EaseInOutElastic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, SineOut, SineOut));
}

float Easing::EaseOutInElastic(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, SineOut, SineOut));
}

float Easing::EaseInBack(float startValue, float endValue, float t) { return Lerp(startValue, endValue, BackIn(t)); }

float Easing::EaseOutBack(float startValue, float endValue, float t) { return Lerp(startValue, endValue, BackOut(t)); }

// Each half keeps the plain overshoot; it is not widened for the two-half form.
float Easing::EaseInOutBack(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, Halves(t, BackIn, BackOut));
}

float Easing::EaseOutInBack(float startValue, float endValue, float t) {
    // Goes past the end value during the first half and below the start value early in the second.
    return Lerp(startValue, endValue, Halves(t, BackOut, BackIn));
}

float Easing::EaseInBounce(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, BounceIn(t));
}

float Easing::EaseOutBounce(float startValue, float endValue, float t) {
    return Lerp(startValue, endValue, BounceOut(t));
}

float Easing::EaseInOutBounce(float startValue, float endValue, float t) {
    // The second half is the hump, so the value at t = 1 is the start value.
    return Lerp(startValue, endValue, Halves(t, BounceIn, BounceOut));
}

float Easing::EaseOutInBounce(float startValue, float endValue, float t) {
    // The hump comes first, so this form does finish at the end value.
    return Lerp(startValue, endValue, Halves(t, BounceOut, BounceIn));
}

float Easing::EaseFlash(float startValue, float endValue, float t, int flashCount, float decayFactor) {
    // Gives the same result as EaseInFlash for the same arguments; a change to FlashIn alters
    // both.
    return Lerp(startValue, endValue, FlashIn(t, flashCount, decayFactor));
}

float Easing::EaseInFlash(float startValue, float endValue, float t, int flashCount, float decayFactor) {
    return Lerp(startValue, endValue, FlashIn(t, flashCount, decayFactor));
}

float Easing::EaseOutFlash(float startValue, float endValue, float t, int flashCount, float decayFactor) {
    return Lerp(startValue, endValue, FlashOut(t, flashCount, decayFactor));
}

float Easing::EaseInOutFlash(float startValue, float endValue, float t, int flashCount, float decayFactor) {
    // Halves calls its shapes with progress alone, so the lambdas carry copies of the count and
    // decay. Each half runs the full flashCount, giving twice as many swings over the whole
    // motion.
    const auto in = [=](float u) { return FlashIn(u, flashCount, decayFactor); };
    const auto out = [=](float u) { return FlashOut(u, flashCount, decayFactor); };
    return Lerp(startValue, endValue, Halves(t, in, out));
}

float Easing::EaseOutInFlash(float startValue, float endValue, float t, int flashCount, float decayFactor) {
    const auto in = [=](float u) { return FlashIn(u, flashCount, decayFactor); };
    const auto out = [=](float u) { return FlashOut(u, flashCount, decayFactor); };
    // Ends on FlashIn(1), so where it lands depends on the count and decay, while EaseInOutFlash
    // ends back at the start.
    return Lerp(startValue, endValue, Halves(t, out, in));
}

}  // namespace game
