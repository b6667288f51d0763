#pragma once

#include <cstdint>

namespace engine {

/// The engine's seedable random source (one per running engine; tests seed it).
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform in [min, max): the upper end is excluded; returns `min` when the range is empty.
    static int Range(int min, int max);
    /// Uniform in [0, 1].
    static float value();
};

}  // namespace engine
