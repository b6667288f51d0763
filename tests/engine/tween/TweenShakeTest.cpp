/*
 * Plays position shakes in a test world and checks the path they take frame by frame. RunShake
 * builds a newly seeded world on each call, starts one shake on a parented object and returns its
 * local offsets, so the tests built on it only do arithmetic on that list. TurningPoints picks out
 * the frames where the swing reverses, and neighbouring points are then compared in length and
 * direction.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using engine::Transform;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec2;
using engine::Vec3;

const Vec3 kStart{1.0f, 2.0f, -10.0f};

// The tests fill these fields by position, so swapping duration and strength here would exchange
// their values without a compile error.
struct Shake {
    float duration = 1.0f;
    float strength = 2.0f;
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
};

// Runs a shake of a camera under a parent at (5, 5) in a fresh engine; returns the camera's local offset
// from its start after every frame until the shake is over, plus `extraFrames` more.
std::vector<Vec3> RunShake(const Shake& shake, std::uint32_t seed, int extraFrames = 0) {
    engine::testing::WorldOptions options;
    options.seed = seed;
    engine::testing::World world(options);
    engine::GameObject& rig = world.CreateObject("Rig");
    engine::GameObject& camera = world.CreateObject("Camera");
    rig.transform().SetLocalPosition({5, 5, 0});
    // With the rig at (5, 5) the camera's local and world positions differ, so a shake that mixed
    // the two would show up in the offsets.
    camera.transform().SetParent(&rig.transform(), false);
    camera.transform().SetLocalPosition(kStart);

    Tween::ShakePosition(camera.transform(), shake.duration, shake.strength, shake.vibrato, shake.randomness,
                         shake.fadeOut);
    std::vector<Vec3> offsets;
    // Rounding absorbs float error in the division: 1 s at 60 frames a second gives 60, where
    // truncation could give 59.
    const int frames = static_cast<int>(std::lround(shake.duration / world.deltaTime())) + extraFrames;
    for (int i = 0; i < frames; ++i) {
        world.Step(1);
        offsets.push_back(camera.transform().localPosition() - kStart);
    }
    return offsets;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

TEST(TweenShake, StaysWithinStrengthAndEndsExactlyAtItsStart) {
    const Shake cases[] = {
        {1.0f, 2.0f, 10, 90.0f, true},
        {1.0f, 2.0f, 10, 90.0f, false},
        {0.5f, 0.3f, 30, 180.0f, false},
        {2.0f, 5.0f, 4, 0.0f, true},
    };
    for (const Shake& shake : cases) {
        SCOPED_TRACE(testing::Message() << "strength " << shake.strength << ", vibrato " << shake.vibrato
                                        << ", randomness " << shake.randomness << ", fadeOut " << shake.fadeOut);
        const std::vector<Vec3> offsets = RunShake(shake, 7, 5);
        float largest = 0.0f;
        for (const Vec3& offset : offsets) {
            largest = std::max(largest, offset.xy().Magnitude());
            EXPECT_EQ(offset.z, 0.0f) << "a shake moves in x and y only";
        }
        EXPECT_LE(largest, shake.strength + 1e-4f);
        // Fading leaves room for this bound: in the first case the first turning point still
        // reaches 1.8 of 2, above the 1.5 asked for.
        EXPECT_GE(largest, 0.75f * shake.strength) << "it did shake";
        const int lastFrame = static_cast<int>(std::lround(shake.duration * 60.0f)) - 1;
        // Index 59 holds frame 60 of a 1 s shake, so with the five extra frames this covers frames
        // 60 to 65.
        for (std::size_t i = static_cast<std::size_t>(lastFrame); i < offsets.size(); ++i) {
            EXPECT_EQ(offsets[i], Vec3::Zero()) << "frame " << i + 1;
        }
    }
}

// With 10 turns a second over 1 s, the turning points fall on every sixth frame at 60 fps.
std::vector<Vec2> TurningPoints(const std::vector<Vec3>& offsets) {
    std::vector<Vec2> points;
    // Frames 6 to 54 give nine points. Frame 60 is left out because the shake is back at its start
    // there and the offset has no direction.
    for (std::size_t frame = 6; frame < 60; frame += 6) points.push_back(offsets[frame - 1].xy());
    return points;
}

TEST(TweenShake, NoRandomnessSwingsStraightBackAndFadesLinearly) {
    const Shake shake{1.0f, 2.0f, 10, 0.0f, true};
    const std::vector<Vec2> points = TurningPoints(RunShake(shake, 3));
    ASSERT_EQ(points.size(), 9u);
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k + 1);
        // Falls from 1.8 at k = 0 to 0.2 at k = 8.
        const float expected = shake.strength * (1.0f - static_cast<float>(k + 1) / 10.0f);
        EXPECT_NEAR(points[k].Magnitude(), expected, 1e-3f);
        if (k == 0) continue;
        // A zero cross product only proves the points are parallel; the negative dot product below
        // rules out two points on the same side.
        EXPECT_NEAR(Cross(points[k - 1], points[k]), 0.0f, 1e-3f) << "on one line through the start";
        EXPECT_LT(Vec2::Dot(points[k - 1], points[k]), 0.0f) << "on the other side";
    }
}

TEST(TweenShake, EachTurnStaysWithinTheRandomnessOfStraightBack) {
    const Shake shake{1.0f, 2.0f, 10, 45.0f, false};
    const std::vector<Vec2> points = TurningPoints(RunShake(shake, 11));
    float widest = 0.0f;
    for (std::size_t k = 1; k < points.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_NEAR(points[k].Magnitude(), shake.strength, 1e-3f);
        // Negating the previous point makes a swing straight back measure 0 degrees, so the angle
        // is the random deviation alone.
        const float turn = Vec2::Angle(points[k], -points[k - 1]);
        EXPECT_LE(turn, 45.0f + 0.05f);
        widest = std::max(widest, turn);
    }
    EXPECT_GT(widest, 1.0f) << "the turns do vary";
}

TEST(TweenShake, PathComesFromTheSeededRandomSource) {
    const Shake shake;
    // Each call has its own world, so equal seeds must reproduce every offset bit for bit.
    EXPECT_EQ(RunShake(shake, 5), RunShake(shake, 5));
    EXPECT_NE(RunShake(shake, 5), RunShake(shake, 6));
}

TEST(TweenShake, ZeroLengthShakeLeavesThePositionAlone) {
    engine::testing::World world;
    Transform& camera = world.CreateObject("Camera").transform();
    camera.SetLocalPosition(kStart);
    TweenHandle shake = Tween::ShakePosition(camera, 0.0f, 3.0f);
    EXPECT_FALSE(shake.IsActive());
    world.Step(3);
    EXPECT_EQ(camera.localPosition(), kStart);
}

}  // namespace
