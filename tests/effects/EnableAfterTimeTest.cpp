/*
 * Runs a small scene frame by frame to check when EnableAfterTime switches on the object it points
 * at, that hiding the timer stops it, and how an unset target is reported. Scene builds the JSON,
 * the test sets the frame time and loads it, and NextObject then fetches the hidden object. That
 * fetch has to come before the timer is hidden, because it looks the timer up by name.
 */
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"

#include "effects/EnableAfterTime.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;

namespace {

std::string Scene(const std::string& settings) {
    // The settings follow the type's closing quote directly, so they must begin with a comma.
    return R"({"objects": [{"id": "next", "name": "Next", "active": false},
      {"id": "timer", "name": "Timer", "components": [{"type": "EnableAfterTime")" +
           settings + "}]}]}";
}

/// The hidden object, through the timer (a search by name finds active objects only).
engine::Ref<GameObject> NextObject() {
    return GameObject::Find("Timer")->GetComponent<game::EnableAfterTime>()->nextObject;
}

}  // namespace

// At 1/4 s a frame the timer starts in frame 1 (t = 0.25), so a 1 s wait ends in frame 5 and the
// default 3 s in frame 13.
TEST(EnableAfterTime, ActivatesItsObjectOnceTheWaitIsOver) {
    struct Case {
        const char* settings;
        int lastFrameHidden;
    };
    const Case cases[] = {{R"(, "waitTime": 1, "nextObject": {"ref": "next"})", 4},
                          {R"(, "nextObject": {"ref": "next"})", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        World world;
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(Scene(c.settings))) << world.LogText();
        engine::Ref<GameObject> next = NextObject();
        world.Step(c.lastFrameHidden);
        EXPECT_FALSE(next->activeSelf());
        world.Step(1);
        EXPECT_TRUE(next->activeSelf());
    }
}

TEST(EnableAfterTime, HidingTheTimerCancelsItAndAMissingObjectIsReported) {
    {
        World world;
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(Scene(R"(, "waitTime": 1, "nextObject": {"ref": "next"})"))) << world.LogText();
        engine::Ref<GameObject> next = NextObject();
        world.Step(2);
        GameObject::Find("Timer")->SetActive(false);
        // Hidden after frame 2; ten more frames run far past frame 5, so a timer still counting
        // would show the object.
        world.Step(10);
        EXPECT_FALSE(next->activeSelf());
    }
    World world;
    world.SetDeltaTime(0.25f);
    ASSERT_TRUE(world.LoadSceneText(Scene(R"(, "waitTime": 1)"))) << world.LogText();
    world.Step(4);
    // Frame 4 is inside the wait: the missing object is reported when the wait ends, not at the
    // start.
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "[EnableAfterTime]"));
    world.Step(1);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "[EnableAfterTime] nextObject is not set on Timer"), 1)
        << world.LogText();
}
