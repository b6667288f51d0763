#pragma once

#include <cstdint>

namespace engine {

/// The frame clock of the running engine, sampled once per frame: everything within one frame sees the
/// same `time`. Waits and tweens read it, never the wall clock.
class Time {
public:
    /// Scaled seconds of this frame.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Scaled seconds since start-up, including this frame.
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    /// Frames begun since start-up; the first frame is 1.
    static std::int64_t frameCount();
    /// Wall-clock seconds since the engine started (for diagnostics only).
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    /// The physics step, 0.02 s.
    static float fixedDeltaTime();
};

}  // namespace engine
