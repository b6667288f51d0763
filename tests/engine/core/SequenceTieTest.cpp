#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::Sequence;
using engine::SequenceHandle;
using engine::testing::World;

namespace {

std::string At(const std::string& what) { return what + "@" + std::to_string(engine::Time::frameCount()); }

// Its member sequences are started on other components. They write into a log the test owns, and read
// the speaker's own field after each wait, so a step that ran after the speaker is gone would show in
// the log (and to the address sanitizer).
class Speaker : public engine::Component {
public:
    std::string name = "speaker";
    std::vector<std::string>* log = nullptr;

    Sequence Announce() {
        log->push_back(At(name + " before"));
        co_await engine::NextFrame();
        log->push_back(At(name + " middle"));
        co_await engine::NextFrame();
        log->push_back(At(name + " after"));
    }
    Sequence DestroysItself() {
        co_await engine::NextFrame();
        engine::Destroy(*this);
        log->push_back(At(name + " same step"));
        co_await engine::NextFrame();
        log->push_back(At(name + " never"));
    }
};

// Starts sequences and keeps one of its own going, to show the others go on.
class Runner : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    int ticks = 0;

    Sequence Tick() {
        for (;;) {
            ++ticks;
            co_await engine::NextFrame();
        }
    }
    Sequence WaitFor(SequenceHandle other) {
        co_await other;
        log->push_back(At("joined"));
    }
    Sequence AwaitChild(Speaker& speaker) {
        co_await speaker.Announce();
        log->push_back(At("parent goes on"));
    }
};

// A free sequence: its first parameter is no component, so only its owner ends it.
Sequence Watch(Ref<Speaker> speaker, std::vector<std::string>* log) {
    for (;;) {
        log->push_back(At(speaker ? "alive" : "gone"));
        co_await engine::NextFrame();
    }
}

// A runner and a speaker, the speaker under a holder object, in a world stepping 0.1 s frames.
struct Stage {
    Stage() {
        world.SetDeltaTime(0.1f);
        runner = &world.CreateObject("runner").AddComponent<Runner>();
        runner->log = &log;
        holder = &world.CreateObject("holder");
        GameObject& speakerObject = world.CreateObject("speaker");
        speakerObject.transform().SetParent(&holder->transform());
        speaker = &speakerObject.AddComponent<Speaker>();
        speaker->log = &log;
    }
    World world;
    std::vector<std::string> log;
    Runner* runner = nullptr;
    GameObject* holder = nullptr;
    Speaker* speaker = nullptr;
};

class SequenceTie : public ::testing::Test, protected Stage {};

}  // namespace

TEST(SequenceTieOnDestroy, DestroyingTheComponentOfAMemberSequenceEndsItWhereverItRuns) {
    enum class Gone { Component, Object, Parent };
    for (Gone gone : {Gone::Component, Gone::Object, Gone::Parent}) {
        SCOPED_TRACE(static_cast<int>(gone));
        Stage stage;
        auto& [world, log, runner, holder, speaker] = stage;
        runner->StartSequence(runner->Tick());
        const SequenceHandle announce = runner->StartSequence(speaker->Announce());
        ASSERT_TRUE(announce);
        world.Step(1);
        ASSERT_EQ(log, (std::vector<std::string>{"speaker before@0", "speaker middle@1"}));
        // Destroyed between frames: the object is still there during the next frame's sequence pass,
        // but the sequence has already ended.
        switch (gone) {
            case Gone::Component: engine::Destroy(*speaker); break;
            case Gone::Object: engine::Destroy(speaker->gameObject()); break;
            case Gone::Parent: engine::Destroy(*holder); break;
        }
        EXPECT_FALSE(world.runtime().IsSequenceRunning(announce.id));
        world.Step(3);
        EXPECT_EQ(log, (std::vector<std::string>{"speaker before@0", "speaker middle@1"}));
        EXPECT_EQ(runner->ticks, 5);  // frames 0 to 4: the runner's own sequence went on
        EXPECT_EQ(world.runtime().RunningSequenceCount(), 1u);
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    }
}

TEST_F(SequenceTie, WaitersOfAnEndedMemberSequenceGoOnAsIfItHadFinished) {
    const SequenceHandle announce = runner->StartSequence(speaker->Announce());
    runner->StartSequence(runner->WaitFor(announce));
    GameObject& otherObject = world.CreateObject("other");
    Speaker& other = otherObject.AddComponent<Speaker>();
    other.name = "other";
    other.log = &log;
    runner->StartSequence(runner->AwaitChild(other));
    world.Step(1);
    engine::Destroy(*speaker);
    engine::Destroy(other);
    world.Step(2);
    // Both waits end in the first sequence pass after the destroy; neither speaker speaks again.
    EXPECT_EQ(log, (std::vector<std::string>{"speaker before@0", "other before@0", "speaker middle@1", "other middle@1",
                                             "joined@2", "parent goes on@2"}));
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 0u);
}

TEST_F(SequenceTie, AMemberSequenceThatDestroysItsComponentFinishesOnlyTheCurrentStep) {
    runner->StartSequence(runner->Tick());
    runner->StartSequence(speaker->DestroysItself());
    world.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"speaker same step@1"}));
    EXPECT_EQ(runner->ticks, 4);
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 1u);
}

TEST_F(SequenceTie, OnlyTheOwnerEndsItWhenTheComponentIsMerelyHiddenOrTheSequenceIsFree) {
    // Hiding the speaker's object leaves its member sequence running on the runner.
    runner->StartSequence(speaker->Announce());
    speaker->gameObject().SetActive(false);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"speaker before@0", "speaker middle@1", "speaker after@2"}));

    // A free sequence that names the speaker is not tied to it: it sees the speaker until its removal at
    // the end of frame 3, and goes on without it. Destroying its owner ends it.
    log.clear();
    runner->StartSequence(Watch(speaker, &log));
    engine::Destroy(*speaker);
    world.Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"alive@2", "alive@3", "gone@4"}));
    engine::Destroy(*runner);
    world.Step(2);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(world.runtime().RunningSequenceCount(), 0u);
}

TEST_F(SequenceTie, ALambdaSequenceEndsWithItsOwnerOnly) {
    int steps = 0;
    auto counting = [&steps]() -> Sequence {
        for (;;) {
            ++steps;
            co_await engine::NextFrame();
        }
    };
    runner->StartSequence(counting());
    speaker->StartSequence(counting());
    engine::Destroy(*speaker);
    world.Step(2);
    EXPECT_EQ(steps, 4);  // both first steps, then two frames of the runner's
    engine::Destroy(*runner);
    world.Step(2);
    EXPECT_EQ(steps, 4);
}

TEST_F(SequenceTie, AMemberSequenceOfAComponentBeingDestroyedIsRefused) {
    engine::Destroy(*speaker);
    const SequenceHandle handle = runner->StartSequence(speaker->Announce());
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "Speaker on 'speaker'")) << world.LogText();
}
