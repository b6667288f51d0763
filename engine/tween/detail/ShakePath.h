#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine::detail {

/// The path of a position shake, as offsets from the start position in the xy plane. The path visits
/// `segments - 1` turning points, evenly spaced in time, and returns to zero at the end. The first
/// point lies in any direction; each later one lies `randomness` degrees or less either side of the
/// opposite of the direction before it (0 swings straight back through the start, 180 allows any
/// direction). Points lie `strength` from the start, or, with `fadeOut`, `strength * (1 - k / segments)`
/// for the k-th point, so the swing dies away linearly. Between points the path is straight, so it never
/// leaves the disc of radius `strength` around the start.
class ShakePath {
public:
    /// Segments for a shake of `duration` seconds turning `vibrato` times per second (two at least).
    static int SegmentCount(float duration, int vibrato);

    /// Sets the shape and sizes the point buffer; call once, at creation (it may allocate).
    void Configure(int segments, float strength, float randomness, bool fadeOut, bool snapping);
    /// Draws a new path from the engine's random source. Never allocates after `Configure`.
    void Generate();
    /// The offset at progress `t` in 0..1; exactly zero at both ends.
    Vec2 OffsetAt(float t) const;

    float strength() const { return strength_; }
    int segments() const { return static_cast<int>(points_.size()) - 1; }

private:
    std::vector<Vec2> points_;
    float strength_ = 0.0f;
    float randomness_ = 90.0f;
    bool fadeOut_ = true;
    bool snapping_ = false;
};

}  // namespace engine::detail
