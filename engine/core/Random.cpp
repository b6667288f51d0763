/*
 * Draws every number from the current runtime's generator, so reseeding that one generator makes
 * all results repeatable.
 */
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"

namespace engine {

void Random::InitState(std::uint32_t seed) { Runtime::Current().SeedRandom(seed); }

float Random::value() {
    // Both ends are reachable: 0 and 2^32-1 map to exactly 0 and 1.
    std::uint32_t bits = Runtime::Current().random()();
    return static_cast<float>(static_cast<double>(bits) / 4294967295.0);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because the difference can exceed int: from -2147483648 to 2147483647 the
    // span is 4294967295.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    std::uniform_int_distribution<std::uint64_t> pick(0, span - 1);
    return static_cast<int>(min + static_cast<std::int64_t>(pick(Runtime::Current().random())));
}

}  // namespace engine
