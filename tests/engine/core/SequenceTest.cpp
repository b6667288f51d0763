/*
 * Exercises coroutines that a component starts and the runtime resumes: waits for a frame, a time,
 * a condition, the end of a frame, a child or another sequence. Stepper's sequences write down the
 * frame count at their steps, so an expectation shows both order and timing. A sequence runs its
 * first step inside StartSequence and later ones during World::Step, before the LateUpdate of that
 * frame unless it waits for the end of the frame. The remaining tests cover what ends a sequence
 * early: a stop, a deactivated or destroyed object, or an exception.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::LogLevel;
using engine::Sequence;
using engine::SequenceHandle;
using engine::testing::World;

namespace {

// Records the frame on which each step of its sequences ran.
class Stepper : public engine::Component {
public:
    std::vector<std::int64_t> frames;
    std::vector<std::string> marks;

    // Joins name and frame, so "late@2" means that LateUpdate ran in frame 2.
    void Mark(const std::string& what) { marks.push_back(what + "@" + std::to_string(engine::Time::frameCount())); }

    Sequence CountWhileElapsedBelow(float limit) {
        float elapsed = 0.0f;
        while (elapsed < limit) {
            frames.push_back(engine::Time::frameCount());
            elapsed += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
        Mark("done");
    }
    Sequence WaitSeconds(float seconds) {
        Mark("before");
        co_await engine::WaitForSeconds(seconds);
        Mark("after");
    }
    // Never ends by itself, so it counts as running until something stops it.
    Sequence EveryFrame() {
        for (;;) {
            frames.push_back(engine::Time::frameCount());
            co_await engine::NextFrame();
        }
    }
    Sequence Child() {
        co_await engine::NextFrame();
        co_await engine::NextFrame();
        Mark("child");
    }
    Sequence Parent() {
        co_await Child();
        Mark("parent");
    }
    // Goes on once the other sequence is over, whether it finished or was stopped.
    Sequence WaitFor(SequenceHandle other) {
        co_await other;
        Mark("joined");
    }
    // Reads the flag through the pointer at each check, so the caller's variable must outlive the
    // sequence.
    Sequence Until(const bool* flag) {
        co_await engine::WaitUntil([flag] { return *flag; });
        Mark("until");
    }
    Sequence AtEndOfFrame() {
        co_await engine::EndOfFrame();
        Mark("end");
    }
    Sequence Throws() {
        Mark("step1");
        co_await engine::NextFrame();
        throw std::runtime_error("undecodable value");
    }
    Sequence StopsItself() {
        Mark("first");
        // Does not cut the running step short; the sequence ends when that step reaches its next
        // wait.
        StopAllSequences();
        Mark("same step goes on");
        co_await engine::NextFrame();
        Mark("never");
    }
    // Gives each frame a fixed mark against which the steps of the sequences can be ordered.
    void LateUpdate() override { Mark("late"); }
};

class Sequences : public ::testing::Test {
protected:
    Stepper& MakeStepper(float dt) {
        world.SetDeltaTime(dt);
        return world.CreateObject("stepper").AddComponent<Stepper>();
    }
    World world;
};

}  // namespace

TEST_F(Sequences, FirstStepRunsInsideStartSequence) {
    Stepper& s = MakeStepper(1.0f / 30.0f);
    s.StartSequence(s.WaitSeconds(1.0f));
    EXPECT_EQ(s.marks, (std::vector<std::string>{"before@0"}));
}

TEST_F(Sequences, ElapsedLoopRunsOneStepPerFrame) {
    // 0.15 s at 30 fps: steps at elapsed 0, 1/30, 2/30, 3/30 and 4/30, then the loop ends on the sixth.
    Stepper& s = MakeStepper(1.0f / 30.0f);
    // One frame passes first, so the sequence starts at frame 1 and not 0.
    world.Step();
    s.StartSequence(s.CountWhileElapsedBelow(0.15f));
    world.Step(10);
    EXPECT_EQ(s.frames, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    // Only this entry is looked for, because the marks also hold one "late" for each frame.
    EXPECT_EQ(std::count(s.marks.begin(), s.marks.end(), "done@6"), 1) << ::testing::PrintToString(s.marks);
}

TEST_F(Sequences, WaitForSecondsResumesOnTheFrameThatReachesTheTime) {
    struct Case {
        float dt;
        float seconds;
        std::string resumesAt;
    };
    const Case cases[] = {
        {0.02f, 0.1f, "after@5"},          // exactly five frames, summed in floating point
        {1.0f / 30.0f, 0.1f, "after@3"},   // exactly three frames
        {1.0f / 30.0f, 0.15f, "after@5"},  // 4.5 frames round up
        {0.1f, 0.0f, "after@1"},           // a zero wait lasts one frame
        {0.25f, 1.0f, "after@4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " wait " << c.seconds);
        // A fresh world starts at frame 0, so the number after "after@" is the number of frames
        // the wait lasted.
        World local;
        local.SetDeltaTime(c.dt);
        Stepper& s = local.CreateObject("s").AddComponent<Stepper>();
        s.StartSequence(s.WaitSeconds(c.seconds));
        local.Step(8);
        ASSERT_GE(s.marks.size(), 2u);
        EXPECT_EQ(std::count(s.marks.begin(), s.marks.end(), c.resumesAt), 1) << ::testing::PrintToString(s.marks);
    }
}

TEST_F(Sequences, ChildSequencesAndHandlesCanBeAwaited) {
    Stepper& s = MakeStepper(0.1f);
    s.StartSequence(s.Parent());
    SequenceHandle forever = s.StartSequence(s.EveryFrame());
    s.StartSequence(s.WaitFor(forever));
    world.Step(3);
    s.StopSequence(forever);
    world.Step(1);
    // The child waits twice and ends in frame 2, and its parent goes on in that same frame. The
    // endless sequence is stopped after frame 3, and the one waiting for it notices in frame 4,
    // before that frame's LateUpdate.
    std::vector<std::string> expected{"late@1", "child@2", "parent@2", "late@2", "late@3", "joined@4", "late@4"};
    EXPECT_EQ(s.marks, expected);
    EXPECT_EQ(s.frames, (std::vector<std::int64_t>{0, 1, 2, 3}));
}

TEST_F(Sequences, WaitUntilAndEndOfFrame) {
    Stepper& s = MakeStepper(0.1f);
    bool flag = false;
    s.StartSequence(s.Until(&flag));
    s.StartSequence(s.AtEndOfFrame());
    world.Step(2);
    // Set between two steps, so frame 3 is the first to see it.
    flag = true;
    world.Step(1);
    // End of frame comes after LateUpdate of the same frame.
    EXPECT_EQ(s.marks, (std::vector<std::string>{"late@1", "end@1", "late@2", "until@3", "late@3"}));
}

// The end of a run settles its sequences: only a wait whose condition has come true is over; time, frames and
// the end of the frame stand still.
TEST_F(Sequences, SettlingResumesOnlyMetConditionsAndCountsNoFrame) {
    Stepper& s = MakeStepper(0.1f);
    bool met = false;
    bool unmet = false;
    s.StartSequence(s.Until(&met));
    s.StartSequence(s.Until(&unmet));
    s.StartSequence(s.WaitSeconds(0.2f));
    s.StartSequence(s.AtEndOfFrame());
    s.StartSequence(s.EveryFrame());
    world.Step(1);
    // Waits for the end of a frame that has not begun. Settling must leave it alone, and it
    // resumes at the end of frame 2.
    s.StartSequence(s.AtEndOfFrame());
    met = true;
    world.runtime().SettleSequences();
    EXPECT_EQ(engine::Time::frameCount(), 1);
    // "until@1" stands after "end@1" but carries the same frame number, because settling resumed
    // it without counting a new frame.
    EXPECT_EQ(s.marks, (std::vector<std::string>{"before@0", "late@1", "end@1", "until@1"}));
    EXPECT_EQ(s.frames, (std::vector<std::int64_t>{0, 1}));
    world.Step(1);
    // The wait of 0.2 s at 0.1 s a frame ends in frame 2, just as it would without the settling in
    // between.
    EXPECT_EQ(s.marks,
              (std::vector<std::string>{"before@0", "late@1", "end@1", "until@1", "after@2", "late@2", "end@2"}))
        << "the wait for time and the unmet condition go on as before";
    EXPECT_EQ(s.frames, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(Sequences, DeactivationStopsSequencesForGood) {
    Stepper& s = MakeStepper(0.1f);
    s.StartSequence(s.EveryFrame());
    world.Step(2);
    s.gameObject().SetActive(false);
    world.Step(2);
    s.gameObject().SetActive(true);
    world.Step(2);
    // Frames 3 and 4 pass while the object is hidden, 5 and 6 after it is shown again; neither
    // pair adds an entry, so the stopped sequence was not resumed.
    EXPECT_EQ(s.frames, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 0u);
    // A disabled component keeps its sequences; only the object's deactivation stops them.
    s.StartSequence(s.EveryFrame());
    s.SetEnabled(false);
    world.Step(1);
    // Six frames have passed by now; the new sequence records 6 as it starts and 7 in the step
    // after the component was disabled.
    EXPECT_EQ(s.frames.back(), 7);
}

TEST_F(Sequences, DestroyingTheOwnerStopsItsSequences) {
    Stepper& s = MakeStepper(0.1f);
    s.StartSequence(s.EveryFrame());
    engine::Destroy(s.gameObject());
    world.Step(3);
    // The sequence has no end of its own, so a count of zero means it went with its owner.
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 0u);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, ""));
}

TEST_F(Sequences, AThrowingStepEndsItsSequenceAndIsLogged) {
    Stepper& s = MakeStepper(0.1f);
    s.StartSequence(s.Throws());
    s.StartSequence(s.EveryFrame());
    world.Step(3);
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "undecodable value")) << world.LogText();
    // The log line names the component's type and its object, which tells apart several objects
    // with the same script.
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "Stepper on 'stepper'"));
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 1u);
    // Frame 0 from the start and frames 1 to 3 from the steps, although the other sequence threw
    // in frame 1.
    EXPECT_EQ(s.frames.size(), 4u);  // the other sequence went on
}

TEST_F(Sequences, StoppingFromInsideEndsAfterTheCurrentStep) {
    Stepper& s = MakeStepper(0.1f);
    s.StartSequence(s.StopsItself());
    world.Step(2);
    // "never" is missing because the sequence was not resumed after the wait that followed the
    // stop.
    EXPECT_EQ(s.marks, (std::vector<std::string>{"first@0", "same step goes on@0", "late@1", "late@2"}));
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 0u);
}

TEST_F(Sequences, InactiveObjectRefusesToStartASequence) {
    Stepper& s = MakeStepper(0.1f);
    s.gameObject().SetActive(false);
    SequenceHandle handle = s.StartSequence(s.EveryFrame());
    EXPECT_FALSE(handle);
    // A first step normally runs inside StartSequence, so the empty list shows that the refusal
    // comes before any of the body has run.
    EXPECT_TRUE(s.frames.empty());
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "inactive"));
}
