#pragma once

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

#include <memory>
#include <vector>

namespace engine {

class Sprite;

/// Bursts of coloured quads (confetti, a victory burst). `Play()` emits `burstCount` particles at the
/// transform's position, each with a speed in [startSpeedMin, startSpeedMax] world units per second in
/// a direction within `spread` degrees around `direction` (0 = +x, 90 = up), a size in
/// [startSizeMin, startSizeMax] world units, a lifetime in [lifetimeMin, lifetimeMax] seconds, a spin in
/// [-spin, spin] degrees per second and a colour picked from `colors`. Particles live in world space,
/// fall with `gravity` (world units per second squared) and, with `fadeOut`, fade to nothing over their
/// life. A looping system bursts again every `duration` seconds. Time is the scaled game time.
class ParticleSystem : public Drawable {
public:
    int burstCount = 30;
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = false;
    float lifetimeMin = 1.0f;
    float lifetimeMax = 1.5f;
    float startSpeedMin = 2.0f;
    float startSpeedMax = 5.0f;
    float direction = 90.0f;
    float spread = 360.0f;
    float startSizeMin = 0.1f;
    float startSizeMax = 0.2f;
    float spin = 0.0f;
    Vec2 gravity{0.0f, -9.81f};
    std::vector<Color> colors{Color::White()};
    bool fadeOut = true;
    /// Drawn on each particle when set; plain quads otherwise.
    std::shared_ptr<const Sprite> sprite;

    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float size = 0.1f;
        float rotation = 0.0f;
        float spin = 0.0f;
        float age = 0.0f;
        float lifetime = 1.0f;
        Color color;
    };

    /// Starts playing: emits a burst now (and every `duration` seconds while looping).
    void Play();
    /// Stops emitting; particles already out live their lives. `isPlaying()` is false at once.
    void Stop();
    /// Removes every live particle.
    void Clear() { particles_.clear(); }
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// From `Play()` until a non-looping system's `duration` has passed and its last particle is gone,
    /// or until `Stop()`.
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    void Draw(const RenderView& view, Renderer& renderer) override;
    static void Describe(Fields<ParticleSystem>& fields);

private:
    std::vector<Particle> particles_;
    bool playing_ = false;
    float sinceBurst_ = 0.0f;
};

}  // namespace engine
