#pragma once

namespace engine {

/// The shape of a tween's progress over time. `Unset` means the library default, `OutQuad` (fast
/// start, gentle stop); shakes treat `Unset` as `Linear`. The Back and Elastic eases leave 0..1 on the
/// way (overshoot), but every ease maps 0 to 0 and 1 to 1, and a finishing tween writes its exact end
/// value whatever its ease.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The eased progress for a linear progress `t` in 0..1 (values outside are clamped first).
float EvaluateEase(Ease ease, float t);

}  // namespace engine
