/*
 * Maps the progress of a tween, 0 to 1, to an eased value through one switch over the curve kinds.
 * The curves start at 0 and end at 1, up to float rounding, though the back and elastic ones leave
 * that range on the way. In-out kinds join two half-size curves at the value 0.5.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
// Multiplied by 10t in the sine, this gives one swing per 0.3 of progress; the in-out constant,
// with 20t, gives one per 0.225.
constexpr float kElastic = 2.0f * Mathf::kPi / 3.0f;
constexpr float kElasticInOut = 2.0f * Mathf::kPi / 4.5f;

float OutBounce(float t) {
    // Four parabolic hops, each lower than the last, meeting 1 at their joints.
    constexpr float n = 7.5625f;
    // n is d squared, so the first hop reaches exactly 1 at t = 1/d, about 0.364.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // Moves t to the middle of the hop, where the value is lowest, 0.75. At the joint t = 2/d
        // the shifted t is 0.5/d, which gives 0.25 + 0.75 = 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Power(float t, int exponent) {
    float result = 1.0f;
    for (int i = 0; i < exponent; ++i) result *= t;
    return result;
}

float InPower(float t, int exponent) { return Power(t, exponent); }
// The in curve turned around in time and value: with exponent 2, t = 0.25 gives 1 - 0.5625 =
// 0.4375.
float OutPower(float t, int exponent) { return 1.0f - Power(1.0f - t, exponent); }
float InOutPower(float t, int exponent) {
    return t < 0.5f ? Power(2.0f, exponent - 1) * Power(t, exponent) : 1.0f - Power(2.0f - 2.0f * t, exponent) / 2.0f;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // Progress outside the range holds the end values. The circular curves rely on this too, since
    // a larger t would put a negative number under their square roots.
    t = Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.0f - std::cos(t * Mathf::kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * Mathf::kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(Mathf::kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad: return InPower(t, 2);
        // A tween with no ease chosen gets the OutQuad curve.
        case Ease::Unset:
        case Ease::OutQuad: return OutPower(t, 2);
        case Ease::InOutQuad: return InOutPower(t, 2);
        case Ease::InCubic: return InPower(t, 3);
        case Ease::OutCubic: return OutPower(t, 3);
        case Ease::InOutCubic: return InOutPower(t, 3);
        case Ease::InQuart: return InPower(t, 4);
        case Ease::OutQuart: return OutPower(t, 4);
        case Ease::InOutQuart: return InOutPower(t, 4);
        case Ease::InQuint: return InPower(t, 5);
        case Ease::OutQuint: return OutPower(t, 5);
        case Ease::InOutQuint: return InOutPower(t, 5);
        // The exponential curves never reach their ends by themselves; the ends are pinned.
        case Ease::InExpo: return t <= 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
        // Unpinned, t = 1 would give 1 - 2^-10, about 0.999, and the tween would stop just short.
        case Ease::OutExpo: return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - Power(2.0f - 2.0f * t, 2)) + 1.0f) / 2.0f;
        // The squared term wins at first, so the value dips to about -0.1 near t = 0.42 before
        // rising to 1.
        case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            // Counting back from the end mirrors InBack: the value passes 1, peaks at about 1.1
            // near t = 0.58 and returns.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (t < 0.5f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            // Runs from -1 to 0 over the second half. At t = 0.5 both formulas give 0.5, so there
            // is no jump.
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
        case Ease::OutElastic:
            if (t <= 0.0f) return 0.0f;
            // Pinned because the decaying swing is not quite gone at the end: the formula gives
            // about 1.0005 at t = 1.
            if (t >= 1.0f) return 1.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
        case Ease::InOutElastic:
            if (t <= 0.0f) return 0.0f;
            if (t >= 1.0f) return 1.0f;
            return t < 0.5f
                       ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) / 2.0f
                       : std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
                             1.0f;
        // Reversing both time and value puts the small hops at the start.
        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached for a value that matches none of the cases, which is then treated as linear.
    return t;
}

}  // namespace engine
