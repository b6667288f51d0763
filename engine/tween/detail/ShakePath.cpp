/*
 * Builds a zigzag of offsets around zero and samples it by progress. Configure has to come first,
 * because it sizes the buffer whose last index Generate and OffsetAt both work from. Generate
 * overwrites the same points, so one configured path can be redrawn.
 */
#include "engine/tween/detail/ShakePath.h"

#include "engine/core/Random.h"

#include <cmath>

namespace engine::detail {

int ShakePath::SegmentCount(float duration, int vibrato) {
    const long turns = std::lround(static_cast<double>(duration) * static_cast<double>(vibrato));
    // One segment would go out and back to the same zero point: no shake at all.
    return turns < 2 ? 2 : static_cast<int>(turns);
}

void ShakePath::Configure(int segments, float strength, float randomness, bool fadeOut, bool snapping) {
    points_.assign(static_cast<std::size_t>(segments < 2 ? 2 : segments) + 1, Vec2());
    strength_ = std::fabs(strength);
    randomness_ = Mathf::Clamp(randomness, 0.0f, 180.0f);
    fadeOut_ = fadeOut;
    snapping_ = snapping;
}

void ShakePath::Generate() {
    const std::size_t last = points_.size() - 1;
    const float segmentCount = static_cast<float>(last);
    float angle = Random::Range(0.0f, 360.0f);
    points_[0] = Vec2();
    for (std::size_t k = 1; k < last; ++k) {
        // The first turning point keeps the random starting angle. With randomness 90, each later
        // one turns 90 to 270 degrees from the previous.
        if (k > 1) angle += 180.0f + Random::Range(-randomness_, randomness_);
        // With strength 8 and 4 segments, a fading path uses magnitudes 6, 4 and 2.
        const float magnitude = fadeOut_ ? strength_ * (1.0f - static_cast<float>(k) / segmentCount) : strength_;
        const float radians = angle * Mathf::kDeg2Rad;
        Vec2 point(std::cos(radians) * magnitude, std::sin(radians) * magnitude);
        if (snapping_) point = Vec2(std::round(point.x), std::round(point.y));
        points_[k] = point;
    }
    points_[last] = Vec2();
}

Vec2 ShakePath::OffsetAt(float t) const {
    const std::size_t last = points_.size() - 1;
    if (t <= 0.0f || t >= 1.0f) return Vec2();
    const float scaled = t * static_cast<float>(last);
    std::size_t segment = static_cast<std::size_t>(scaled);
    // Float rounding can lift a t just below 1 to exactly last, so this keeps segment + 1 inside
    // the buffer.
    if (segment >= last) segment = last - 1;
    const float along = scaled - static_cast<float>(segment);
    const Vec2 from = points_[segment];
    const Vec2 to = points_[segment + 1];
    return from + (to - from) * along;
}

}  // namespace engine::detail
