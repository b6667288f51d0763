/*
 * Pairs the numeric curve identifiers with their text names. The enum gives the numbers, and the
 * `engine::EnumNames` specialization below lists the same enumerators by name, so the two have to
 * be edited together. The specialization stands outside namespace `game` because it belongs to a
 * template of namespace `engine`.
 */
#pragma once

#include "engine/scene/FieldsFwd.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

namespace game {

/// The curves `Easing::UseEasing` follows. The values are stored in scene data, so they never change;
/// a value outside 0..45 is still a valid `EasingType` and eases linearly.
enum class EasingType : std::int32_t {
    // Values 1 to 40 run in blocks of four per family, in the order In, Out, InOut, OutIn.
    // Subtract one, then divide by four: the quotient is the family and the remainder the form.
    // `EaseInOutCubic` is 11, so 10 / 4 gives family 2 (Sine is 0, Quad 1, Cubic 2) and remainder
    // 2, the InOut form.
    Linear = 0,
    EaseInSine = 1,
    EaseOutSine = 2,
    EaseInOutSine = 3,
    EaseOutInSine = 4,
    EaseInQuad = 5,
    EaseOutQuad = 6,
    EaseInOutQuad = 7,
    EaseOutInQuad = 8,
    EaseInCubic = 9,
    EaseOutCubic = 10,
    EaseInOutCubic = 11,
    EaseOutInCubic = 12,
    EaseInQuart = 13,
    EaseOutQuart = 14,
    EaseInOutQuart = 15,
    EaseOutInQuart = 16,
    EaseInQuint = 17,
    EaseOutQuint = 18,
    EaseInOutQuint = 19,
    EaseOutInQuint = 20,
    EaseInExpo = 21,
    EaseOutExpo = 22,
    EaseInOutExpo = 23,
    EaseOutInExpo = 24,
    EaseInCirc = 25,
    EaseOutCirc = 26,
    EaseInOutCirc = 27,
    EaseOutInCirc = 28,
    EaseInElastic = 29,
    EaseOutElastic = 30,
    EaseInOutElastic = 31,
    EaseOutInElastic = 32,
    EaseInBack = 33,
    EaseOutBack = 34,
    EaseInOutBack = 35,
    EaseOutInBack = 36,
    EaseInBounce = 37,
    EaseOutBounce = 38,
    EaseInOutBounce = 39,
    EaseOutInBounce = 40,
    EaseFlash = 41,
    // The flash family has five members, with the plain form first, so the block-of-four
    // arithmetic stops here: `EaseInFlash` is 42, not 41.
    EaseInFlash = 42,
    EaseOutFlash = 43,
    EaseInOutFlash = 44,
    EaseOutInFlash = 45,
};

}  // namespace game

// An explicit specialization has to be declared before the first use that would instantiate the
// primary template. Keeping it beside the enum makes it visible wherever the enum is complete.
template <>
struct engine::EnumNames<game::EasingType> {
    // The size is written out by hand and has to grow with the enum. With too few entries the rest
    // would be value-initialized, giving an empty name paired with `Linear` (0); with too many the
    // code does not compile.
    static constexpr std::array<std::pair<std::string_view, game::EasingType>, 46> values{{
        {"Linear", game::EasingType::Linear},
        {"EaseInSine", game::EasingType::EaseInSine},
        {"EaseOutSine", game::EasingType::EaseOutSine},
        {"EaseInOutSine", game::EasingType::EaseInOutSine},
        {"EaseOutInSine", game::EasingType::EaseOutInSine},
        {"EaseInQuad", game::EasingType::EaseInQuad},
        {"EaseOutQuad", game::EasingType::EaseOutQuad},
        {"EaseInOutQuad", game::EasingType::EaseInOutQuad},
        {"EaseOutInQuad", game::EasingType::EaseOutInQuad},
        {"EaseInCubic", game::EasingType::EaseInCubic},
        {"EaseOutCubic", game::EasingType::EaseOutCubic},
        {"EaseInOutCubic", game::EasingType::EaseInOutCubic},
        {"EaseOutInCubic", game::EasingType::EaseOutInCubic},
        {"EaseInQuart", game::EasingType::EaseInQuart},
        {"EaseOutQuart", game::EasingType::EaseOutQuart},
        {"EaseInOutQuart", game::EasingType::EaseInOutQuart},
        {"EaseOutInQuart", game::EasingType::EaseOutInQuart},
        {"EaseInQuint", game::EasingType::EaseInQuint},
        {"EaseOutQuint", game::EasingType::EaseOutQuint},
        {"EaseInOutQuint", game::EasingType::EaseInOutQuint},
        {"EaseOutInQuint", game::EasingType::EaseOutInQuint},
        {"EaseInExpo", game::EasingType::EaseInExpo},
        {"EaseOutExpo", game::EasingType::EaseOutExpo},
        {"EaseInOutExpo", game::EasingType::EaseInOutExpo},
        {"EaseOutInExpo", game::EasingType::EaseOutInExpo},
        {"EaseInCirc", game::EasingType::EaseInCirc},
        {"EaseOutCirc", game::EasingType::EaseOutCirc},
        {"EaseInOutCirc", game::EasingType::EaseInOutCirc},
        {"EaseOutInCirc", game::EasingType::EaseOutInCirc},
        {"EaseInElastic", game::EasingType::EaseInElastic},
        {"EaseOutElastic", game::EasingType::EaseOutElastic},
        {"EaseInOutElastic", game::EasingType::EaseInOutElastic},
        {"EaseOutInElastic", game::EasingType::EaseOutInElastic},
        {"EaseInBack", game::EasingType::EaseInBack},
        {"EaseOutBack", game::EasingType::EaseOutBack},
        {"EaseInOutBack", game::EasingType::EaseInOutBack},
        {"EaseOutInBack", game::EasingType::EaseOutInBack},
        {"EaseInBounce", game::EasingType::EaseInBounce},
        {"EaseOutBounce", game::EasingType::EaseOutBounce},
        {"EaseInOutBounce", game::EasingType::EaseInOutBounce},
        {"EaseOutInBounce", game::EasingType::EaseOutInBounce},
        {"EaseFlash", game::EasingType::EaseFlash},
        {"EaseInFlash", game::EasingType::EaseInFlash},
        {"EaseOutFlash", game::EasingType::EaseOutFlash},
        {"EaseInOutFlash", game::EasingType::EaseInOutFlash},
        {"EaseOutInFlash", game::EasingType::EaseOutInFlash},
    }};
};
