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
    log.Watch(clear.task(), "the clear log", "Clear log OK", "Clear log failed: ");
    log.Watch(failures.task(), "the failures log", "Failures log OK", "Failures log failed: ");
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

// When the runtime goes, what has completed is still logged and what has not is named in one error line.
TEST(CloudOutcomeLog, TheEndOfTheRunLogsWhatCompletedAndNamesWhatHadNoAnswer) {
    struct Case {
        const char* name;
        int unanswered;
        const char* line;
    };
    const Case cases[] = {
        {"every write answered", 0, nullptr},
        {"one unanswered", 1, "[Kelvane] 1 cloud write had no answer when the game ended: the failures log"},
        {"two unanswered", 2,
         "[Kelvane] 2 cloud writes had no answer when the game ended: the failures log, the failures log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        auto log = std::make_unique<OutcomeLog>();
        const TaskSource<void> clear;
        log->Watch(clear.task(), "the clear log", "Clear log OK", "Clear log failed: ");
        const TaskSource<void> never;
        for (int i = 0; i < c.unanswered; ++i) log->Watch(never.task(), "the failures log", "Failures log OK", "x");
        log->BeginFrame(0.0f);
        clear.SetResult();
        log.reset();
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << world.LogText();
        EXPECT_EQ(world.CountLogs(LogLevel::Error, "had no answer when the game ended"), c.line ? 1 : 0)
            << world.LogText();
        if (c.line) {
            EXPECT_TRUE(world.HasLog(LogLevel::Error, c.line)) << world.LogText();
        }
    }
}
