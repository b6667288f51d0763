#include "engine/cloud/OutcomeLog.h"
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <memory>

using engine::LogLevel;
using engine::TaskSource;
using engine::cloud::OutcomeLog;
using engine::testing::World;

// A write's outcome is logged in the frame after it completes, once, even when the scene that started it
// has gone; a failure carries the write's error.
TEST(CloudOutcomeLog, EachWriteIsLoggedOnceAfterItCompletesWhateverSceneIsLoaded) {
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"name": "Play"}]})", "play")) << world.LogText();
    OutcomeLog& log = world.runtime().GetSystem<OutcomeLog>();
    const TaskSource<void> clear;
    const TaskSource<void> failures;
    log.Watch(clear.task(), "Clear log OK", "Clear log failed: ");
    log.Watch(failures.task(), "Failures log OK", "Failures log failed: ");
    world.Step(2);
    EXPECT_EQ(log.pending(), 2u);
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "Clear log OK"));

    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [{"name": "Title"}]})", "title")) << world.LogText();
    clear.SetResult();
    failures.SetException("quota exceeded");
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "Clear log OK")) << "not before the next frame";
    world.Step(1);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "Failures log failed: quota exceeded"), 1) << world.LogText();
    EXPECT_EQ(log.pending(), 0u);
    world.Step(3);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << "once";
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "Failures log failed: quota exceeded"), 1);
}

// When the runtime goes, what has completed is still logged; what has not is left to the cloud, which
// names every operation that did not get through in its one line (a second list here could disagree).
TEST(CloudOutcomeLog, TheEndOfTheRunLogsWhatCompletedAndLeavesTheUnansweredToTheCloudsLine) {
    for (const int unanswered : {0, 1, 2}) {
        SCOPED_TRACE(unanswered);
        World world;
        auto log = std::make_unique<OutcomeLog>();
        const TaskSource<void> clear;
        log->Watch(clear.task(), "Clear log OK", "Clear log failed: ");
        const TaskSource<void> never;
        for (int i = 0; i < unanswered; ++i) log->Watch(never.task(), "Failures log OK", "Failures log failed: ");
        log->BeginFrame(0.0f);
        clear.SetResult();
        log.reset();
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << world.LogText();
        EXPECT_EQ(world.CountLogs(LogLevel::Error, ""), 0) << world.LogText();
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "Failures log OK"), 0) << world.LogText();
    }
}
