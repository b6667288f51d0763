/*
 * Runs each kind of tween in a test world and checks the values it writes at chosen frames. The
 * fixture supplies a parented box for the transform tweens, while small fake components with plain
 * getters and setters stand in as targets for colour, alpha, pitch and volume. A test starts a
 * tween, advances the world and reads the target back: values on the way are mostly compared with
 * a tolerance, end values mostly exactly. Delays, From, zero durations and the moment the start
 * value is read are covered as well.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::Color;
using engine::Ease;
using engine::Transform;
using engine::Tween;
using engine::TweenHandle;
using engine::Vec3;

// Stand-ins for the renderers, canvas groups and audio sources the colour, alpha and audio tweens drive.
class FakeGraphic : public engine::Component {
public:
    Color color() const { return color_; }
    void SetColor(Color color) {
        color_ = color;
        ++writes;
    }
    int writes = 0;

private:
    // Four different channel values, so a tween that mixed up two channels would not go unnoticed.
    Color color_{0.2f, 0.4f, 0.6f, 1.0f};
};

// Offers an alpha but no colour, so a fade can only go through SetAlpha.
class FakeCanvasGroup : public engine::Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha; }

private:
    float alpha_ = 1.0f;
};

// Both a colour and an alpha of its own: a fade must drive the alpha and leave the colour alone.
class FakeGroupWithTint : public FakeCanvasGroup {
public:
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
};

// Pitch and volume sit on one component so that two tweens can drive it side by side.
class FakeAudio : public engine::Component {
public:
    float pitch() const { return pitch_; }
    void SetPitch(float pitch) { pitch_ = pitch; }
    float volume() const { return volume_; }
    void SetVolume(float volume) { volume_ = volume; }

private:
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
};

// Checked at compile time: the accessors a component offers decide which tweens accept it.
// FakeGraphic has a colour but no alpha of its own, so fading it has to go through the alpha
// channel of its colour.
static_assert(engine::ColorTarget<FakeGraphic> && !engine::AlphaTarget<FakeGraphic>);
static_assert(engine::AlphaTarget<FakeCanvasGroup> && !engine::ColorTarget<FakeCanvasGroup>);
static_assert(engine::PitchTarget<FakeAudio> && engine::VolumeTarget<FakeAudio>);
static_assert(!engine::ColorTarget<Transform>);

// Compares channel by channel, so a failure names the channel that is off; meant for blended
// values, where rounding rules out exact equality.
void ExpectColor(Color actual, Color expected, float tolerance) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A box at local (1, 2) under a parent at (100, 50), so local and world values differ; 60 frames a second.
class TweenKinds : public testing::Test {
protected:
    // Puts the box at world (101, 52), the source of the untouched coordinates expected by the
    // MoveX and MoveY cases.
    void SetUp() override {
        parent.transform().SetLocalPosition({100.0f, 50.0f, 0.0f});
        box.transform().SetParent(&parent.transform(), false);
        box.transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
    }

    Transform& transform() { return box.transform(); }

    // The world must stay declared before the two references, because their initialisers call
    // CreateObject on it and members are initialised in declaration order.
    engine::testing::World world;
    engine::GameObject& parent = world.CreateObject("Parent");
    engine::GameObject& box = world.CreateObject("Box");
};

TEST_F(TweenKinds, EveryTransformTweenLandsExactlyOnItsEndValueOnItsLastFrame) {
    struct Case {
        const char* name;
        // Each case pairs the call that starts a tween with the reading it should change, so a
        // single loop can check positions, scales and angles alike.
        std::function<void(Transform&)> start;
        std::function<Vec3(const Transform&)> read;
        Vec3 end;
    };
    auto local = [](const Transform& t) { return t.localPosition(); };
    auto placed = [](const Transform& t) { return t.position(); };
    auto scale = [](const Transform& t) { return t.localScale(); };
    // Several cases use Back and Elastic eases, which overshoot their target on the way, so
    // landing exactly on the end value is not a given.
    const Case cases[] = {
        {"LocalMove, OutBack",
         [](Transform& t) {
             Tween::LocalMove(t, {3, -4, 1}, 0.5f).SetEase(Ease::OutBack);
         },
         local,
         {3, -4, 1}},
        {"LocalMoveX keeps y",
         [](Transform& t) { Tween::LocalMoveX(t, 7, 0.5f).SetEase(Ease::InOutElastic); },
         local,
         {7, 2, 0}},
        {"LocalMoveY, OutBack",
         [](Transform& t) { Tween::LocalMoveY(t, -670, 0.5f).SetEase(Ease::OutBack); },
         local,
         {1, -670, 0}},
        {"Move, world",
         [](Transform& t) {
             // World (110, 40) is local (10, -10) under this parent, so writing the target as a
             // local position would fail.
             Tween::Move(t, {110, 40, 0}, 0.5f).SetEase(Ease::OutBounce);
         },
         placed,
         {110, 40, 0}},
        {"MoveX keeps world y", [](Transform& t) { Tween::MoveX(t, 90, 0.5f); }, placed, {90, 52, 0}},
        {"MoveY keeps world x",
         [](Transform& t) { Tween::MoveY(t, 45, 0.5f).SetEase(Ease::InBack); },
         placed,
         {101, 45, 0}},
        {"Scale, uniform, OutBack",
         [](Transform& t) { Tween::Scale(t, 2.0f, 0.5f).SetEase(Ease::OutBack); },
         scale,
         {2, 2, 2}},
        {"Scale, vector, OutElastic",
         [](Transform& t) {
             Tween::Scale(t, Vec3{1, 3, 0.5f}, 0.5f).SetEase(Ease::OutElastic);
         },
         scale,
         {1, 3, 0.5f}},
        {"LocalRotateZ, OutBack",
         [](Transform& t) { Tween::LocalRotateZ(t, -45, 0.5f).SetEase(Ease::OutBack); },
         [](const Transform& t) { return Vec3(t.localRotationZ(), 0, 0); },
         {-45, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one box, so position, scale and rotation are put back first; otherwise
        // the "keeps y" cases would start from what an earlier case left behind.
        transform().SetLocalPosition({1, 2, 0});
        transform().SetLocalScale(Vec3::One());
        transform().SetLocalRotationZ(0);
        c.start(transform());
        // Each case lasts 0.5 s, which is 30 frames: 29 here must leave the tween short of its end
        // and still active, and one more must finish it.
        world.Step(29);
        EXPECT_NE(c.read(transform()), c.end) << "already at the end one frame early";
        EXPECT_EQ(Tween::ActiveCount(), 1u);
        world.Step(1);
        EXPECT_EQ(c.read(transform()), c.end);
        EXPECT_EQ(Tween::ActiveCount(), 0u);
        world.Step(5);
        EXPECT_EQ(c.read(transform()), c.end) << "moved after its end";
    }
}

TEST_F(TweenKinds, RotateZTurnsTheWorldAngleAndLocalRotateZTheLocalOne) {
    // The parent's 30 degrees separate the two angles: world 90 means local 60, and local 90 means
    // world 120.
    parent.transform().SetLocalRotationZ(30.0f);
    Tween::RotateZ(transform(), 90.0f, 0.5f);
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(transform().rotationZ(), 90.0f);
    EXPECT_FLOAT_EQ(transform().localRotationZ(), 60.0f);

    Tween::LocalRotateZ(transform(), 90.0f, 0.5f);
    world.Advance(0.5f);
    EXPECT_FLOAT_EQ(transform().localRotationZ(), 90.0f);
    EXPECT_FLOAT_EQ(transform().rotationZ(), 120.0f);
}

TEST_F(TweenKinds, HalfwayValueFollowsTheEase) {
    struct Case {
        Ease ease;
        float halfway;  // 0 -> 10 over 1 s, after 0.5 s: 10 * ease(0.5)
    };
    // OutQuad is 1 - (1 - t)^2, which gives 0.75 at t = 0.5 and so 7.5. Unset expects the same
    // number, which pins OutQuad as the default ease.
    const Case cases[] = {
        {Ease::Linear, 5.0f},
        {Ease::OutQuad, 10.0f * (1.0f - 0.25f)},
        {Ease::Unset, 10.0f * (1.0f - 0.25f)},
        {Ease::InQuad, 10.0f * 0.25f},
        {Ease::InOutQuad, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        transform().SetLocalPosition({0, 0, 0});
        Tween::LocalMoveX(transform(), 10.0f, 1.0f).SetEase(c.ease);
        world.Advance(0.5f);
        EXPECT_NEAR(transform().localPosition().x, c.halfway, 1e-4f);
        // Lets the tween finish, so it is not still writing x when the next case resets the
        // position.
        world.Advance(0.5f);
    }
}

TEST_F(TweenKinds, FromWritesItsValueAtOnceAndTweensOnToTheTarget) {
    // From replaces the start value, so halfway lies between -770 and -670, at -720; the box's own
    // y of 2 plays no part.
    Tween::LocalMoveY(transform(), -670.0f, 1.0f).SetEase(Ease::Linear).From(-770.0f);
    EXPECT_EQ(transform().localPosition().y, -770.0f) << "From is applied in the call";
    world.Advance(0.5f);
    EXPECT_NEAR(transform().localPosition().y, -720.0f, 1e-3f);
    world.Advance(0.5f);
    EXPECT_EQ(transform().localPosition().y, -670.0f);
}

TEST_F(TweenKinds, FromHoldsThroughTheDelay) {
    Tween::Scale(transform(), 1.0f, 0.5f).From(0.0f).SetDelay(0.5f);
    EXPECT_EQ(transform().localScale(), Vec3::Zero());
    // This half second is used up by the delay, so the scale must still be zero; the next one
    // plays the whole tween.
    world.Advance(0.5f);
    EXPECT_EQ(transform().localScale(), Vec3::Zero());
    world.Advance(0.5f);
    EXPECT_EQ(transform().localScale(), Vec3::One());
}

TEST_F(TweenKinds, FromOfTheWrongKindIsRefusedWithAnError) {
    Tween::LocalMoveX(transform(), 10.0f, 1.0f).From(Vec3{5, 5, 5});
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Error, "[Tween] From was given a Vec3 for a tween of a float"));
    EXPECT_EQ(transform().localPosition(), Vec3(1, 2, 0));
    // The refused From does not cancel the tween: it still runs from the box's own x to 10.
    world.Advance(1.0f);
    EXPECT_EQ(transform().localPosition().x, 10.0f);
}

TEST_F(TweenKinds, StartValueIsReadWhenTheTweenStartsNotWhenCreated) {
    Tween::LocalMoveX(transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    world.Advance(0.25f);
    transform().SetLocalPosition({4, 2, 0});  // moved during the delay: the tween starts from here
    // The first 0.25 s ends the delay and the other 0.5 s is half the tween: 4 + (10 - 4) * 0.5 =
    // 7. A start value read at creation, x = 1, would give 5.5.
    world.Advance(0.25f + 0.5f);
    EXPECT_NEAR(transform().localPosition().x, 7.0f, 1e-4f);
    world.Advance(0.5f);
    ASSERT_EQ(transform().localPosition().x, 10.0f);

    Tween::LocalMoveX(transform(), 0.0f, 1.0f).SetEase(Ease::Linear);
    transform().SetLocalPosition({20, 2, 0});  // written after creation, before the first step
    // Halfway from 20 to 0 is 10; with the x of 10 that was there at creation it would be 5.
    world.Advance(0.5f);
    EXPECT_NEAR(transform().localPosition().x, 10.0f, 1e-4f);
}

TEST_F(TweenKinds, ZeroLengthTweensApplyTheirEndValueInTheCall) {
    FakeGraphic& graphic = box.AddComponent<FakeGraphic>();
    FakeAudio& audio = box.AddComponent<FakeAudio>();
    float value = 0.0f;
    int completions = 0;

    Tween::LocalMove(transform(), {5, 6, 7}, 0.0f);
    EXPECT_EQ(transform().localPosition(), Vec3(5, 6, 7));
    // A negative duration behaves like zero. World x 0 is local x -100, and local y must keep the
    // 6 from the move above, as the last check confirms.
    Tween::MoveX(transform(), 0.0f, -1.0f);
    EXPECT_EQ(transform().position().x, 0.0f);
    Tween::ColorTo(graphic, Color::Red(), 0.0f);
    EXPECT_EQ(graphic.color(), Color::Red());
    Tween::Volume(audio, 0.25f, 0.0f);
    EXPECT_EQ(audio.volume(), 0.25f);
    // The tween has already ended when OnComplete is chained on, so the callback has to run on
    // being attached, since no later frame would call it.
    TweenHandle handle =
        Tween::Float(box, 3.0f, 8.0f, 0.0f, [&value](float v) { value = v; }).OnComplete([&] { ++completions; });
    EXPECT_EQ(value, 8.0f);
    EXPECT_EQ(completions, 1) << "the completion of a zero-length tween runs at once";
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0u);

    // Further frames must neither repeat the completion nor write to the targets again.
    world.Step(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(transform().localPosition().y, 6.0f);
}

TEST_F(TweenKinds, ColourTweensBlendEveryChannelAndEndExactly) {
    FakeGraphic& graphic = box.AddComponent<FakeGraphic>();
    const Color from = graphic.color();
    const Color to{1.0f, 0.0f, 0.2f, 0.5f};
    Tween::ColorTo(graphic, to, 1.0f).SetEase(Ease::Linear);
    world.Advance(0.25f);
    // A quarter of the way, red is 0.2 + 0.8 * 0.25 = 0.4 and alpha is 1 - 0.5 * 0.25 = 0.875.
    ExpectColor(graphic.color(), Color::LerpUnclamped(from, to, 0.25f), 1e-5f);
    world.Advance(0.75f);
    EXPECT_EQ(graphic.color(), to);
}

TEST_F(TweenKinds, FadesDriveOnlyTheAlpha) {
    FakeGraphic& graphic = box.AddComponent<FakeGraphic>();
    FakeCanvasGroup& group = box.AddComponent<FakeCanvasGroup>();
    FakeGroupWithTint& tinted = box.AddComponent<FakeGroupWithTint>();

    Tween::Fade(graphic, 0.0f, 1.0f).SetEase(Ease::Linear);
    Tween::Fade(group, 0.0f, 1.0f).SetEase(Ease::Linear);
    // Keeps the default ease, so only its end value is checked below.
    Tween::Fade(tinted, 0.25f, 1.0f);
    world.Advance(0.5f);
    ExpectColor(graphic.color(), {0.2f, 0.4f, 0.6f, 0.5f}, 1e-5f);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-5f);
    world.Advance(0.5f);
    EXPECT_EQ(graphic.color(), Color(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(tinted.alpha(), 0.25f);
    // Fading through the colour instead would have left an alpha of 0.25 here.
    EXPECT_EQ(tinted.color(), Color::White());
}

TEST_F(TweenKinds, AudioPitchAndVolumeTweensEndOnTheirTargets) {
    FakeAudio& audio = box.AddComponent<FakeAudio>();
    Tween::Pitch(audio, 1.5f, 1.0f).SetEase(Ease::Linear);
    Tween::Volume(audio, 0.0f, 2.0f).SetEase(Ease::Linear);
    // The tweens have different lengths: after 1 s pitch is done while volume is halfway from 1 to
    // 0, so one ending must not stop the other.
    world.Advance(1.0f);
    EXPECT_EQ(audio.pitch(), 1.5f);
    EXPECT_NEAR(audio.volume(), 0.5f, 1e-5f);
    world.Advance(1.0f);
    EXPECT_EQ(audio.volume(), 0.0f);
}

TEST_F(TweenKinds, GenericTweensReadTheStartFromTheGetterAndWriteThroughTheSetter) {
    float level = 2.0f;
    std::vector<float> seen;
    // To is given no start value and must take 2 from the getter, which makes halfway 3. The
    // lambdas refer to locals while the fixture's world outlives the test body, so both tweens are
    // run to their end before the test returns.
    Tween::To(
        box, [&] { return level; }, [&](float v) { level = v; }, 4.0f, 1.0f)
        .SetEase(Ease::Linear);
    Tween::Float(box, 10.0f, 0.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], 10.0f) << "Float hands its start value over at once";
    world.Advance(0.5f);
    EXPECT_NEAR(level, 3.0f, 1e-5f);
    EXPECT_NEAR(seen.back(), 5.0f, 1e-4f);
    world.Advance(0.5f);
    EXPECT_EQ(level, 4.0f);
    EXPECT_EQ(seen.back(), 0.0f);
    EXPECT_EQ(seen.size(), 61u) << "one write in the call, then one per frame";
}

}  // namespace
