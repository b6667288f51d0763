/*
 * Runs tweens inside a test World and checks where they stand after counted frames. Most tests use
 * the TweenRun fixture: start a tween on its box, advance the world, then read the position, the
 * handle and the number of completions. The frame order matters throughout: a component's Start
 * comes before the tween pass and LateUpdate after it, so the moment a tween is created decides
 * whether it moves in that same frame. The times used fall on whole frames at 60 a second, which
 * lets many end values be compared exactly.
 */
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using engine::Ease;
using engine::LogLevel;
using engine::LoopType;
using engine::Transform;
using engine::Tween;
using engine::TweenHandle;

// Counts its colour writes into a counter the test owns, which outlives the component.
class CountingGraphic : public engine::Component {
public:
    explicit CountingGraphic(int& writes) : writes_(writes) {}
    engine::Color color() const { return color_; }
    // Counts calls, not changes: writing the colour it already has still adds one.
    void SetColor(engine::Color color) {
        color_ = color;
        ++writes_;
    }

private:
    int& writes_;
    engine::Color color_;
};

// A box at the origin, 60 frames a second; tweens below run linearly from x = 0 to x = 10.
class TweenRun : public testing::Test {
protected:
    float x() const { return box.transform().localPosition().x; }
    // No start is given, so the tween runs from where the box stands. Tests that go through
    // several cases therefore put the box back to 0 before each one.
    TweenHandle MoveX(float duration) {
        return Tween::LocalMoveX(box.transform(), 10.0f, duration).SetEase(Ease::Linear);
    }

    engine::testing::World world;
    // Has to follow world, which creates the object this refers to.
    engine::GameObject& box = world.CreateObject("Box");
};

// Starts a 1 s slide from a sequence step, then waits 1 s.
class SlideThenWait : public engine::Component {
public:
    void Start() override { StartSequence(Run()); }
    void LateUpdate() override {
        // The counter goes up after it is compared, so the position is stored in the first
        // LateUpdate and never overwritten.
        if (lateUpdates++ == 0) xInFirstLateUpdate = transform().localPosition().x;
    }

    int lateUpdates = 0;
    // The slide stays between 0 and 10, so a value still at -1 shows that the step meant to fill
    // it never ran.
    float xInFirstLateUpdate = -1.0f;
    float xAtResume = -1.0f;
    bool activeAtResume = true;
    std::int64_t framesWaited = 0;

private:
    // The tween runs by itself while the sequence waits. The lines after co_await only store what
    // they see on waking, for the test to check once the world has moved on.
    engine::Sequence Run() {
        TweenHandle slide = Tween::LocalMoveX(transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
        const std::int64_t startedIn = engine::Time::frameCount();
        co_await engine::WaitForSeconds(1.0f);
        framesWaited = engine::Time::frameCount() - startedIn;
        xAtResume = transform().localPosition().x;
        activeAtResume = slide.IsActive();
    }
};

TEST_F(TweenRun, TweenStartedBySequenceMovesThatFrameAndIsAtItsEndWhenTheWaitResumes) {
    SlideThenWait& slider = box.AddComponent<SlideThenWait>();
    world.Step(1);
    EXPECT_NEAR(slider.xInFirstLateUpdate, 10.0f * world.deltaTime(), 1e-5f)
        << "a tween created before the tween pass moves in that frame's pass";
    world.Advance(1.5f);
    // The slide already moved in frame 1, so it has had its 60 passes by frame 60. The wait counts
    // 60 frames on from frame 1 and ends in frame 61, when the handle is over.
    EXPECT_EQ(slider.framesWaited, 60);
    EXPECT_EQ(slider.xAtResume, 10.0f);
    EXPECT_FALSE(slider.activeAtResume);
}

// Starts a 1 s slide from its first LateUpdate, after that frame's tween pass.
class LateSlider : public engine::Component {
public:
    void LateUpdate() override {
        if (started) return;
        started = true;
        Tween::LocalMoveX(transform(), 10.0f, 1.0f).SetEase(Ease::Linear);
    }
    bool started = false;
};

TEST_F(TweenRun, TweenCreatedAfterThePassFirstMovesInTheNextFrame) {
    box.AddComponent<LateSlider>();
    world.Step(1);
    // Frame 1 had its tween pass before LateUpdate made the tween. The moves therefore fall in
    // frames 2 to 61: after 59 more steps x is 59/60 of the way, about 9.83, and one further step
    // ends it.
    EXPECT_EQ(x(), 0.0f);
    world.Step(59);
    EXPECT_NEAR(x(), 10.0f * 59.0f / 60.0f, 1e-4f);
    world.Step(1);
    EXPECT_EQ(x(), 10.0f);
}

TEST_F(TweenRun, IncrementalRotationSpinsOnClockwiseWithoutWrapping) {
    // Each play of 0.5 s adds another -180, so the angle falls by 360 a second: -90 at 0.25 s,
    // -360 at 1 s, -450 at 1.25 s, and 3600 more over the next 10 s. With -1 loops it never ends,
    // so it still counts as active.
    Tween::RotateZ(box.transform(), -180.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    world.Advance(0.25f);
    EXPECT_NEAR(box.transform().rotationZ(), -90.0f, 1e-3f);
    world.Advance(0.75f);
    EXPECT_NEAR(box.transform().rotationZ(), -360.0f, 1e-3f);
    world.Advance(0.25f);
    EXPECT_NEAR(box.transform().rotationZ(), -450.0f, 1e-3f);
    world.Advance(10.0f);
    EXPECT_NEAR(box.transform().rotationZ(), -450.0f - 3600.0f, 1e-2f);
    EXPECT_EQ(Tween::ActiveCount(), 1u);
}

TEST_F(TweenRun, LoopsRepeatByTheirTypeAndEndOnTheLastPlay) {
    struct Sample {
        float time;
        float x;
    };
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        Ease ease;
        std::vector<Sample> samples;  // the last one is the end
    };
    // A play lasts 0.5 s. Yoyo 3 is half way back at 0.75 s and half way out again at 1.25 s, and
    // an odd count ends at the far side. Under InQuad, half a play gives 10 * 0.25 = 2.5, on the
    // way out and on the way back alike.
    const Case cases[] = {
        {"Yoyo 2: there and back", LoopType::Yoyo, 2, Ease::Linear, {{0.25f, 5}, {0.5f, 10}, {0.75f, 5}, {1.0f, 0}}},
        {"Yoyo 3 ends at the far end", LoopType::Yoyo, 3, Ease::Linear, {{0.75f, 5}, {1.25f, 5}, {1.5f, 10}}},
        {"Yoyo mirrors the ease on the way back",
         LoopType::Yoyo,
         2,
         Ease::InQuad,
         {{0.25f, 2.5f}, {0.75f, 2.5f}, {1.0f, 0}}},
        {"Restart jumps back", LoopType::Restart, 2, Ease::Linear, {{0.25f, 5}, {0.75f, 5}, {1.0f, 10}}},
        {"Incremental adds the change again",
         LoopType::Incremental,
         3,
         Ease::Linear,
         {{0.25f, 5}, {0.75f, 15}, {1.25f, 25}, {1.5f, 30}}},
        {"0 loops plays once", LoopType::Yoyo, 0, Ease::Linear, {{0.25f, 5}, {0.5f, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left the box at 10 or 30, and the new tween starts from
        // wherever it is.
        box.transform().SetLocalPosition({0, 0, 0});
        int completions = 0;
        TweenHandle tween =
            MoveX(0.5f).SetEase(c.ease).SetLoops(c.loops, c.type).OnComplete([&completions] { ++completions; });
        float at = 0.0f;
        for (const Sample& sample : c.samples) {
            SCOPED_TRACE(sample.time);
            // Sample times count from the start of the case, while Advance takes a length, so the
            // time already covered is taken off.
            world.Advance(sample.time - at);
            at = sample.time;
            EXPECT_NEAR(x(), sample.x, 1e-4f);
        }
        EXPECT_EQ(x(), c.samples.back().x) << "the end of the last play is exact";
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(completions, 1);
        // Ten frames more, to see that a finished tween leaves the position alone.
        world.Step(10);
        EXPECT_EQ(x(), c.samples.back().x);
    }
}

TEST_F(TweenRun, ForeverLoopNeverCompletes) {
    int completions = 0;
    TweenHandle tween = MoveX(0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    // 10.25 s is 20 plays of 0.5 s and half of the 21st, which runs outward, so x is 5.
    world.Advance(10.25f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_EQ(completions, 0);
    EXPECT_NEAR(x(), 5.0f, 1e-3f);
}

TEST_F(TweenRun, DelayHoldsTheTweenThenItRunsItsFullLength) {
    TweenHandle tween = MoveX(0.5f).SetDelay(0.5f);
    world.Advance(0.5f);
    // The delay takes exactly the first 30 frames, and none of its last frame spills into the
    // move. The full half second follows: 5 after 15 more frames, 10 after 30.
    EXPECT_EQ(x(), 0.0f);
    EXPECT_TRUE(tween.IsActive());
    world.Advance(0.25f);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    world.Advance(0.25f);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenRun, OnCompleteRunsOnceInTheFrameOfTheEndValue) {
    int completions = 0;
    std::int64_t frame = 0;
    float xSeen = -1.0f;
    MoveX(1.0f).OnComplete([&] {
        ++completions;
        frame = engine::Time::frameCount();
        xSeen = x();
    });
    world.Advance(3.0f);
    EXPECT_EQ(completions, 1);
    // Made before the first step, the tween moves in frames 1 to 60. The position stored inside
    // the callback shows that the end value is written before OnComplete runs.
    EXPECT_EQ(frame, 60);
    EXPECT_EQ(xSeen, 10.0f);
}

TEST_F(TweenRun, KillStopsWhereTheTweenIsAndKillCompleteJumpsToTheEnd) {
    struct Case {
        bool complete;
        float x;
        int completions;
    };
    for (const Case& c : {Case{false, 5.0f, 0}, Case{true, 10.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        box.transform().SetLocalPosition({0, 0, 0});
        int completions = 0;
        TweenHandle tween = MoveX(1.0f).OnComplete([&] { ++completions; });
        world.Advance(0.5f);
        // Takes effect at once, as the checks below run without a frame in between. Half way
        // along, a plain kill leaves x at 5 and skips OnComplete; with true it writes 10 and runs
        // it.
        tween.Kill(c.complete);
        EXPECT_NEAR(x(), c.x, 1e-4f);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(Tween::ActiveCount(), 0u);
        world.Advance(1.0f);
        EXPECT_NEAR(x(), c.x, 1e-4f);
        EXPECT_EQ(completions, c.completions);
    }
}

TEST_F(TweenRun, KillCompleteBeforeTheDelayEndsStillLandsOnTheEnd) {
    box.transform().SetLocalPosition({4, 0, 0});
    TweenHandle tween = MoveX(1.0f).SetLoops(2, LoopType::Incremental).SetDelay(1.0f);
    world.Advance(0.5f);
    tween.Kill(true);
    // From 4 to 10 is a change of 6, and two incremental plays add it twice: 4 + 12 = 16. The kill
    // has to work this out although no play has begun.
    EXPECT_EQ(x(), 4.0f + 2.0f * 6.0f);
}

TEST_F(TweenRun, KillByTargetEndsOnlyThatTargetsTweens) {
    engine::GameObject& other = world.CreateObject("Other");
    float boxValue = 0.0f;
    MoveX(1.0f);
    Tween::Scale(box.transform(), 2.0f, 1.0f);
    Tween::Float(box, 0.0f, 1.0f, 1.0f, [&](float v) { boxValue = v; });
    TweenHandle survivor = Tween::LocalMoveX(other.transform(), 10.0f, 1.0f);

    // The move and the scale target the transform. The Float is bound to the object itself, so it
    // stays, and with the survivor it makes up the two still active.
    EXPECT_EQ(Tween::Kill(box.transform()), 2);
    EXPECT_EQ(Tween::ActiveCount(), 2u);
    EXPECT_EQ(Tween::Kill(box), 1) << "killing by object also reaches its components' tweens";
    MoveX(1.0f);
    EXPECT_EQ(Tween::Kill(box), 1);
    world.Advance(1.0f);
    // No frame ran between the starts and the kills, so neither the box nor boxValue was ever
    // written.
    EXPECT_EQ(x(), 0.0f);
    EXPECT_EQ(boxValue, 0.0f);
    EXPECT_EQ(other.transform().localPosition().x, 10.0f);
    EXPECT_FALSE(survivor.IsActive());
}

TEST_F(TweenRun, OnCompleteMayKillTweensAndStartTheNext) {
    engine::GameObject& other = world.CreateObject("Other");
    // Declared ahead because the callback captures them by reference. The assignment to first is
    // complete before the world advances, so the callback finds a valid handle in it.
    TweenHandle first;
    TweenHandle running = Tween::LocalMoveY(other.transform(), 10.0f, 5.0f).SetEase(Ease::Linear);
    TweenHandle next;
    int completions = 0;
    first = MoveX(0.5f).OnComplete([&] {
        ++completions;
        // Completing a tween from inside its own OnComplete must not run the callback again, which
        // is why completions stays at 1.
        first.Kill(true);
        running.Kill();
        next = Tween::LocalMoveX(box.transform(), 0.0f, 0.5f).SetEase(Ease::Linear);
    });
    world.Advance(0.5f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(x(), 10.0f) << "the next tween first moves in the next frame";
    const float yWhenKilled = other.transform().localPosition().y;
    // 10 units in 5 s is 2 a second, so half a second gives 1. The full value shows that this
    // tween had its move for the frame before the callback killed it.
    EXPECT_NEAR(yWhenKilled, 1.0f, 1e-4f);
    world.Advance(0.25f);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    EXPECT_EQ(other.transform().localPosition().y, yWhenKilled);
    world.Advance(0.25f);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FALSE(next.IsActive());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenRun, DestroyedTargetEndsItsTweensSilently) {
    int graphicWrites = 0;
    CountingGraphic& graphic = box.AddComponent<CountingGraphic>(graphicWrites);
    int floatWrites = 0;
    int completions = 0;
    MoveX(1.0f).OnComplete([&] { ++completions; });
    Tween::ColorTo(graphic, engine::Color::Red(), 1.0f).OnComplete([&] { ++completions; });
    Tween::Float(box, 0.0f, 1.0f, 1.0f, [&](float) { ++floatWrites; });
    world.Advance(0.5f);
    // Taken just before the object goes. The check that the graphic was written at all gives the
    // later comparison its meaning.
    const int graphicWritesBefore = graphicWrites;
    const int floatWritesBefore = floatWrites;
    EXPECT_GT(graphicWritesBefore, 0);

    // The three tweens are tied to the transform, to a component and to the object itself, and
    // destroying the object must end them together, without OnComplete and without a log entry.
    engine::Destroy(box);
    EXPECT_EQ(Tween::ActiveCount(), 0u) << "over from the Destroy call on";
    world.Step(1);
    EXPECT_EQ(graphicWrites, graphicWritesBefore) << "no writes once the target is being destroyed";
    EXPECT_EQ(floatWrites, floatWritesBefore);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
    world.Advance(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(graphicWrites, graphicWritesBefore);
    EXPECT_EQ(floatWrites, floatWritesBefore);
    EXPECT_TRUE(world.logs().empty()) << world.LogText();
}

TEST_F(TweenRun, DestroyingOneComponentLeavesTheObjectsOtherTweens) {
    int writes = 0;
    CountingGraphic& graphic = box.AddComponent<CountingGraphic>(writes);
    Tween::ColorTo(graphic, engine::Color::Red(), 1.0f);
    MoveX(1.0f);
    world.Advance(0.5f);
    // Only the graphic goes. The slide is tied to the transform, so it runs its second half to the
    // end.
    engine::Destroy(graphic);
    world.Advance(0.5f);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST_F(TweenRun, TimeScaleSlowsScaledTweensAndNotUnscaledOnes) {
    engine::GameObject& other = world.CreateObject("Other");
    MoveX(1.0f);
    Tween::LocalMoveX(other.transform(), 10.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    engine::Time::SetTimeScale(0.5f);
    // One second at scale 0.5 is half a second of scaled time, so the box is at 5. The tween with
    // SetUpdate(true) ignores the scale and is done.
    world.Advance(1.0f);
    EXPECT_NEAR(x(), 5.0f, 1e-4f);
    EXPECT_EQ(other.transform().localPosition().x, 10.0f);
    engine::Time::SetTimeScale(0.0f);
    world.Advance(1.0f);
    EXPECT_NEAR(x(), 5.0f, 1e-4f) << "a time scale of 0 holds scaled tweens";
    engine::Time::SetTimeScale(1.0f);
    // The held tween kept its place with 0.5 s to go, which at scale 1 is just this advance.
    world.Advance(0.5f);
    EXPECT_EQ(x(), 10.0f);
}

TEST_F(TweenRun, TweensKeepRunningOnInactiveObjects) {
    TweenHandle tween = MoveX(1.0f);
    world.Advance(0.5f);
    // Switching an object off does not end its tweens as destroying it does; the second half runs
    // unseen.
    box.SetActive(false);
    world.Advance(0.5f);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenRun, ThrowingCallbacksAreReportedAndTheFrameGoesOn) {
    engine::GameObject& other = world.CreateObject("Other");
    MoveX(0.5f).OnComplete([] { throw std::runtime_error("no more eggs"); });
    Tween::To(
        other, [] { return 0.0f; }, [](float) { throw std::runtime_error("bad setter"); }, 1.0f, 1.0f);
    // Made after the two that throw, it must still reach 3, so an exception may not cut the rest
    // of the pass short.
    Tween::LocalMoveX(other.transform(), 3.0f, 0.5f);
    world.Advance(1.0f);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "a tween's OnComplete ended by an exception: no more eggs"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "a tween's setter ended by an exception: bad setter"), 1)
        << "a throwing setter ends its tween at the first throw";
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(other.transform().localPosition().x, 3.0f);
    EXPECT_EQ(Tween::ActiveCount(), 0u);
}

TEST(TweenHandles, EmptyAndStaleHandlesDoNothing) {
    // Declared outside the block so that it outlives the World its tween belonged to.
    TweenHandle stale;
    {
        engine::testing::World world;
        engine::GameObject& box = world.CreateObject("Box");
        stale = Tween::LocalMoveX(box.transform(), 1.0f, 1.0f);
        EXPECT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive()) << "no engine is running";
    // The chain has to work on a dead handle with no World alive, each call handing back something
    // the next can be called on.
    stale.SetEase(Ease::InQuad).SetDelay(1.0f).Kill(true);

    engine::testing::World world;
    engine::GameObject& box = world.CreateObject("Box");
    // The first tween of its world, just as stale was in the earlier one, so a handle that went by
    // position alone would mix them up. Killing stale must leave this one running.
    TweenHandle fresh = Tween::LocalMoveX(box.transform(), 1.0f, 1.0f);
    EXPECT_FALSE(stale.IsActive()) << "a handle from another engine never names this engine's tween";
    stale.Kill();
    EXPECT_TRUE(fresh.IsActive());

    TweenHandle empty;
    int completions = 0;
    // With no tween behind the handle there is nothing to keep the callback, so even Kill(true)
    // does not run it.
    empty.SetEase(Ease::Linear).SetLoops(3).From(2.0f).OnComplete([&] { ++completions; }).Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(completions, 0);
}

}  // namespace
