/*
 * Plays particle bursts in a test world and reads back the live particles, so timing, motion and
 * colour are checked as numbers rather than pixels. The fixture places one system at (1, 2) with
 * fixed 0.02 s frames; tests adjust its public fields, call Play() and then step the world. The
 * last test loads systems from scene text instead, where a flag or a timeline entry starts them.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

testing::WorldOptions FrameTime(float seconds) {
    testing::WorldOptions options;
    options.deltaTime = seconds;
    return options;
}

// 50 frames of 0.02 s: one second per 50 frames, exact in the frame count.
class Particles : public ::testing::Test {
protected:
    // Equal minimum and maximum lifetimes leave a single possible value, so all 12 particles
    // expire together and a test can name the frame.
    Particles() : world_(FrameTime(0.02f)) {
        GameObject& object = world_.CreateObject("Burst");
        object.transform().SetPosition({1, 2, 0});
        system_ = &object.AddComponent<ParticleSystem>();
        system_->burstCount = 12;
        system_->lifetimeMin = 0.5f;
        system_->lifetimeMax = 0.5f;
        system_->duration = 0.3f;
    }

    testing::World world_;
    // Points at a component of an object made in world_, so it is usable only while that world
    // holds the object.
    ParticleSystem* system_;
};

TEST_F(Particles, ABurstLivesItsLifetimeThenStopsPlaying) {
    EXPECT_FALSE(system_->isPlaying());
    system_->Play();
    EXPECT_TRUE(system_->isPlaying());
    EXPECT_EQ(system_->particleCount(), 12);
    for (const auto& particle : system_->particles()) EXPECT_EQ(particle.position, Vec2(1, 2));

    // This is already past the 0.3 s duration, so a system that still plays here is being kept
    // alive by its particles.
    world_.Step(24);  // 0.48 s
    EXPECT_EQ(system_->particleCount(), 12);
    EXPECT_TRUE(system_->isPlaying());
    world_.Step(2);  // 0.52 s: past the lifetime
    EXPECT_EQ(system_->particleCount(), 0);
    EXPECT_FALSE(system_->isPlaying());
}

TEST_F(Particles, ParticlesFallWithGravityFromTheirLaunchSpeedInTheirCone) {
    system_->startSpeedMin = 3.0f;
    system_->startSpeedMax = 3.0f;
    system_->direction = 90.0f;
    system_->spread = 60.0f;
    system_->gravity = {0.0f, -10.0f};
    system_->lifetimeMin = system_->lifetimeMax = 2.0f;
    system_->Play();
    for (const auto& particle : system_->particles()) {
        EXPECT_NEAR(particle.velocity.Magnitude(), 3.0f, 1.0e-4f);
        // Within 30 degrees of straight up.
        EXPECT_GE(particle.velocity.y, 3.0f * std::cos(30.0f * Mathf::kDeg2Rad) - 1.0e-4f);
    }
    // Kept as a copy, because stepping the world changes the particle's velocity.
    const Vec2 launch = system_->particles()[0].velocity;
    world_.Step(25);  // 0.5 s
    const auto& particle = system_->particles()[0];
    EXPECT_NEAR(particle.velocity.x, launch.x, 1.0e-4f);
    EXPECT_NEAR(particle.velocity.y, launch.y - 5.0f, 1.0e-3f);
    // Stepped motion lands within a frame's drift of 1/2 g t^2.
    const Vec2 exact{1.0f + launch.x * 0.5f, 2.0f + launch.y * 0.5f - 0.5f * 10.0f * 0.25f};
    // Gravity has no x part, so x gets the tight tolerance. In y, adding gravity once per frame
    // can be off by about 0.5 * 10 * 0.5 * 0.02 = 0.05, which 0.1 allows for.
    EXPECT_NEAR(particle.position.x, exact.x, 1.0e-3f);
    EXPECT_NEAR(particle.position.y, exact.y, 0.1f);
}

TEST_F(Particles, LoopingBurstsAgainEveryDurationUntilStopped) {
    system_->looping = true;
    system_->lifetimeMin = system_->lifetimeMax = 10.0f;
    system_->Play();
    // Bursts fall at 0, 0.3 and 0.6 s. The 10 s lifetime outlasts the whole test, so the counts
    // only add up: 12, 24, 36.
    world_.Step(14);  // 0.28 s
    EXPECT_EQ(system_->particleCount(), 12);
    world_.Step(2);  // 0.32 s
    EXPECT_EQ(system_->particleCount(), 24);
    world_.Step(15);  // 0.62 s
    EXPECT_EQ(system_->particleCount(), 36);

    system_->Stop();
    EXPECT_FALSE(system_->isPlaying());
    world_.Step(30);
    // Stopping ends the bursts; the particles out live on.
    EXPECT_EQ(system_->particleCount(), 36);
    system_->Clear();
    EXPECT_EQ(system_->particleCount(), 0);
}

TEST(ParticleSystemScene, PlaysOnAwakeAndFromAWiredCall) {
    testing::World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "Auto", "components": [{"type": "ParticleSystem", "playOnAwake": true, "burstCount": 5,
                                          "colors": ["#FF0000", [0, 1, 0, 0.5]]}]},
        {"id": "late", "name": "Late", "components": [{"type": "ParticleSystem", "burstCount": 7}]},
        {"name": "Clock", "components": [{"type": "Timeline", "entries": [
            {"time": 0.1, "target": {"ref": "late", "component": "ParticleSystem"}, "call": "Play"}]}]}
    ]})"))
        << world.LogText();
    auto* automatic = GameObject::Find("Auto")->GetComponent<ParticleSystem>();
    auto* late = GameObject::Find("Late")->GetComponent<ParticleSystem>();
    // The burst is out as soon as the scene has loaded, before any frame is stepped.
    EXPECT_EQ(automatic->particleCount(), 5);
    for (const auto& particle : automatic->particles()) {
        EXPECT_TRUE(particle.color == Color(1, 0, 0, 1) || particle.color == Color(0, 1, 0, 0.5f));
    }
    EXPECT_EQ(late->particleCount(), 0);
    // Runs past the timeline entry at 0.1 s, which is what plays the second system.
    world.Advance(0.2f);
    EXPECT_EQ(late->particleCount(), 7);
}

}  // namespace
}  // namespace engine
