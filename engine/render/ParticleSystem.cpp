/*
 * Simulates and draws short-lived particles that are emitted in bursts. Play() and the looping
 * timer in Update() both go through Emit(), which rolls each particle's random values once;
 * Update() then moves, ages and removes them, and Draw() turns the survivors into rotated quads.
 * Particles live in world space, so moving the transform affects later bursts but not those
 * already out.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(ParticleSystem)

void ParticleSystem::Describe(Fields<ParticleSystem>& fields) {
    fields.Setting("burstCount", &ParticleSystem::burstCount)
        .Setting("duration", &ParticleSystem::duration)
        .Setting("looping", &ParticleSystem::looping)
        .Setting("playOnAwake", &ParticleSystem::playOnAwake)
        .Setting("lifetimeMin", &ParticleSystem::lifetimeMin)
        .Setting("lifetimeMax", &ParticleSystem::lifetimeMax)
        .Setting("startSpeedMin", &ParticleSystem::startSpeedMin)
        .Setting("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Setting("direction", &ParticleSystem::direction)
        .Setting("spread", &ParticleSystem::spread)
        .Setting("startSizeMin", &ParticleSystem::startSizeMin)
        .Setting("startSizeMax", &ParticleSystem::startSizeMax)
        .Setting("spin", &ParticleSystem::spin)
        .Setting("gravity", &ParticleSystem::gravity)
        .Setting("colors", &ParticleSystem::colors)
        .Setting("fadeOut", &ParticleSystem::fadeOut)
        .Setting("sprite", &ParticleSystem::sprite)
        .Call("Play", &ParticleSystem::Play)
        .Call("Stop", &ParticleSystem::Stop)
        .Call("Emit", &ParticleSystem::Emit);
    DescribeDrawable(fields);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Particles still alive from an earlier run are kept; only the timer restarts, so the next looping
// burst is a full duration away.
void ParticleSystem::Play() {
    playing_ = true;
    sinceBurst_ = 0.0f;
    Emit(burstCount);
}

// Ends further bursts only: particles already out go on moving until their lifetime is over.
void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Emit(int count) {
    const Vec2 origin = transform().position().xy();
    for (int i = 0; i < count; ++i) {
        Particle particle;
        particle.position = origin;
        // `spread` is the full width of the cone in degrees: direction 90 with spread 30 gives
        // angles from 75 to 105.
        const float angle = (direction + Random::Range(-0.5f, 0.5f) * spread) * Mathf::kDeg2Rad;
        const float speed = Random::Range(startSpeedMin, startSpeedMax);
        particle.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        particle.size = Random::Range(startSizeMin, startSizeMax);
        particle.rotation = Random::Range(0.0f, 360.0f);
        particle.spin = Random::Range(-spin, spin);
        // The minimum keeps the lifetime above zero, since Draw() divides by it.
        particle.lifetime = std::max(Random::Range(lifetimeMin, lifetimeMax), 1.0e-3f);
        particle.color = colors.empty()
                             ? Color::White()
                             : colors[static_cast<std::size_t>(Random::Range(0, static_cast<int>(colors.size())))];
        particles_.push_back(particle);
    }
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    for (Particle& particle : particles_) {
        particle.age += dt;
        // Velocity changes before position, so gravity counts in the same step: from rest, -10
        // over 0.1 s gives velocity -1 and a move of -0.1.
        particle.velocity += gravity * dt;
        particle.position += particle.velocity * dt;
        particle.rotation += particle.spin * dt;
    }
    // Expired particles go before new bursts are added, so a new particle is first drawn at its
    // origin with age 0.
    std::erase_if(particles_, [](const Particle& particle) { return particle.age >= particle.lifetime; });
    if (!playing_) return;
    sinceBurst_ += dt;
    if (looping) {
        // A zero duration would keep the loop below from ending, hence the minimum.
        const float every = std::max(duration, 1.0e-3f);
        // A long frame catches up on missed bursts and keeps the remainder: 1.2 s at a duration of
        // 0.5 emits twice and leaves 0.2.
        while (sinceBurst_ >= every) {
            sinceBurst_ -= every;
            Emit(burstCount);
        }
    } else if (sinceBurst_ >= duration && particles_.empty()) {
        // A one-shot system counts as playing until its duration has passed and its last particle
        // is gone, whichever comes later.
        playing_ = false;
    }
}

void ParticleSystem::Draw(const RenderView& view, Renderer& renderer) {
    const Texture* texture = sprite ? sprite->texture().get() : nullptr;
    const Rect uv = sprite ? sprite->uv() : Rect{0, 0, 1, 1};
    for (const Particle& particle : particles_) {
        Color color = particle.color;
        // Fades linearly: at age 0.5 of a lifetime of 2, alpha is 0.75 of the colour's own.
        if (fadeOut) color.a *= 1.0f - Mathf::Clamp01(particle.age / particle.lifetime);
        if (color.a <= 0.0f) continue;
        const float radians = particle.rotation * Mathf::kDeg2Rad;
        const float half = particle.size * 0.5f;
        const Vec2 ax{std::cos(radians) * half, std::sin(radians) * half};
        // `ax` turned by a quarter, giving the quad's other half-axis: at rotation 0 and size 2
        // they are (1, 0) and (0, 1).
        const Vec2 ay{-ax.y, ax.x};
        const Vec2 p = particle.position;
        Vec2 pixels[4] = {view.ToPixels(p - ax + ay), view.ToPixels(p + ax + ay), view.ToPixels(p + ax - ay),
                          view.ToPixels(p - ax - ay)};
        const Vec2 centre = view.ToPixels(p);
        // A corner is about 0.71 of the size from the centre, so a reach of the whole size covers
        // the quad at any rotation.
        const float reach = particle.size * std::max(view.scaleX, view.scaleY);
        if (!view.Overlaps({centre.x - reach, centre.y - reach}, {centre.x + reach, centre.y + reach})) continue;
        renderer.DrawQuad(texture, pixels, color, uv);
    }
}

}  // namespace engine
