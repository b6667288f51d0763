#include "engine/core/GameObject.h"
#include "engine/testing/World.h"

#include "effects/SceneSwitcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"

using engine::LogLevel;
using engine::testing::World;
using testsupport::FindEvenInactive;

namespace {

constexpr const char* kLastPageLog = "最後のシーンの待機時間が終わりました";

/// A cutscene scene: `objects` (JSON object entries, each followed by a comma) and a switcher with the
/// given `scenes` and `sceneTimes`, whose transition object is "T" (inactive at first).
std::string Cutscene(const std::string& objects, const std::string& scenes, const std::string& times) {
    return R"({"objects": [)" + objects + R"(
        {"id": "t", "name": "T", "active": false},
        {"name": "Switcher", "components": [{"type": "SceneSwitcher", "scenes": )" +
           scenes + R"(, "sceneTimes": )" + times + R"(, "transitionObject": {"ref": "t"}}]}
    ]})";
}

bool Active(const char* name) { return FindEvenInactive(name)->activeSelf(); }

}  // namespace

// Frame 1 starts the switcher; at 0.25 s a frame, a time of s seconds after the start falls in frame
// 1 + 4s. The cutscene lasts the sum of its page times plus the last page's time once more.
TEST(SceneSwitcher, TheTransitionComesAfterEveryPageAndTheLastPageOnceMore) {
    struct Case {
        const char* times;
        int pages;
        int transitionFrame;
    };
    const Case cases[] = {
        {"[3]", 1, 25},        // 3 + 3 = 6 s
        {"[1, 2, 1]", 3, 21},  // 1 + 2 + 1 + 1 = 5 s
        {"[0.5, 0.5]", 2, 7},  // 0.5 + 0.5 + 0.5 = 1.5 s
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.times);
        World world;
        world.SetDeltaTime(0.25f);
        std::string objects;
        std::string scenes = "[";
        for (int i = 0; i < c.pages; ++i) {
            const std::string id = "p" + std::to_string(i);
            objects += R"({"id": ")" + id + R"(", "name": "P)" + std::to_string(i) + R"(", "active": false},)";
            scenes += std::string(i ? "," : "") + R"({"sceneObject": {"ref": ")" + id + R"("}})";
        }
        ASSERT_TRUE(world.LoadSceneText(Cutscene(objects, scenes + "]", c.times))) << world.LogText();
        world.Step(c.transitionFrame - 1);
        EXPECT_FALSE(Active("T"));
        EXPECT_TRUE(Active(("P" + std::to_string(c.pages - 1)).c_str())) << "the cutscene ends on its last page";
        world.Step();
        EXPECT_TRUE(Active("T"));
        world.Step(40);
        EXPECT_TRUE(Active("T"));
        EXPECT_TRUE(Active(("P" + std::to_string(c.pages - 1)).c_str())) << "nothing happens after the transition";
    }
}

// Pages A (1 s), B (2 s), C (1 s). A's background lies outside A and stays on when B comes; C shows twice,
// its bubble hidden and replayed, and the last-page line is written when the replay's bubble is out.
TEST(SceneSwitcher, PagesFollowInOrderAndTheLastPageReplaysFromItsStart) {
    World world;
    world.SetDeltaTime(0.25f);
    ASSERT_TRUE(world.LoadSceneText(Cutscene(R"(
        {"id": "a", "name": "A", "active": false}, {"id": "abg", "name": "ABackground", "active": false},
        {"id": "achar", "name": "ACharacter", "active": false},
        {"id": "b", "name": "B", "active": false}, {"id": "c", "name": "C", "active": false},
        {"id": "cb", "name": "CBubble"},)",
                                             R"([
        {"sceneObject": {"ref": "a"}, "background": {"ref": "abg"}, "character": {"ref": "achar"}},
        {"sceneObject": {"ref": "b"}},
        {"sceneObject": {"ref": "c"}, "speechBubbles": [{"ref": "cb"}], "speechTiming": [0.5]}])",
                                             "[1, 2, 1]")))
        << world.LogText();
    auto* switcher = engine::GameObject::Find("Switcher")->GetComponent<game::SceneSwitcher>();
    auto shown = [] { return std::vector<bool>{Active("A"), Active("B"), Active("C")}; };

    world.Step();  // 0 s
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(Active("ABackground"));
    EXPECT_TRUE(Active("ACharacter"));
    EXPECT_TRUE(Active("CBubble")) << "a later page's bubble is left alone until its page shows";
    world.Step(4);  // 1 s
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(Active("ABackground")) << "only the page's root is hidden";
    EXPECT_EQ(switcher->currentSceneIndex, 1);
    world.Step(8);  // 3 s
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(Active("CBubble"));
    EXPECT_FALSE(switcher->isLastSceneReached);
    world.Step(2);  // 3.5 s
    EXPECT_TRUE(Active("CBubble"));
    EXPECT_FALSE(world.HasLog(LogLevel::Info, kLastPageLog)) << "C's first showing is not the replay";
    world.Step(2);  // 4 s: C again
    EXPECT_TRUE(switcher->isLastSceneReached);
    EXPECT_EQ(switcher->currentSceneIndex, 2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(Active("CBubble"));
    world.Step(1);
    EXPECT_FALSE(Active("CBubble"));
    EXPECT_FALSE(world.HasLog(LogLevel::Info, kLastPageLog));
    world.Step(1);  // 4.5 s
    EXPECT_TRUE(Active("CBubble"));
    EXPECT_EQ(world.CountLogs(LogLevel::Info, kLastPageLog), 1);
    EXPECT_FALSE(Active("T"));
    world.Step(2);  // 5 s
    EXPECT_TRUE(Active("T"));
}

// Bubbles at 0.5 s and 1.0 s, a sound image timed at 0.2 s: it waits for the last bubble and comes one
// frame after it. At 0.125 s a frame, frame 1 starts the page, 0.5 s is frame 5 and 1.0 s frame 9.
TEST(SceneSwitcher, BubblesComeAtTheirTimesAndSoundEffectsAfterTheLastBubble) {
    World world;
    world.SetDeltaTime(0.125f);
    ASSERT_TRUE(world.LoadSceneText(Cutscene(R"(
        {"id": "p", "name": "P"}, {"id": "b1", "name": "B1"}, {"id": "b2", "name": "B2"},
        {"id": "s1", "name": "S1"},)",
                                             R"([{"sceneObject": {"ref": "p"},
        "speechBubbles": [{"ref": "b1"}, {"ref": "b2"}], "speechTiming": [0.5, 1.0],
        "soundEffectsImages": [{"ref": "s1"}], "soundTiming": [0.2]}])",
                                             "[5]")))
        << world.LogText();
    auto state = [] { return std::vector<bool>{Active("B1"), Active("B2"), Active("S1")}; };
    world.Step();
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false})) << "hidden when the page shows";
    world.Step(3);
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
    world.Step();  // 0.5 s
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
    world.Step(3);
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
    world.Step();  // 1.0 s
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false}));
    world.Step();
    EXPECT_EQ(state(), (std::vector<bool>{true, true, true}));
}

// Page 0 lasts 1 s but its bubble is timed at 1.5 s: page 1 is up by then, and the bubble still comes.
TEST(SceneSwitcher, ABubbleLaterThanItsPageStillComesAfterThePageIsGone) {
    World world;
    world.SetDeltaTime(0.25f);
    ASSERT_TRUE(world.LoadSceneText(Cutscene(R"(
        {"id": "p0", "name": "P0"}, {"id": "p1", "name": "P1", "active": false},
        {"id": "late", "name": "Late"},)",
                                             R"([
        {"sceneObject": {"ref": "p0"}, "speechBubbles": [{"ref": "late"}], "speechTiming": [1.5]},
        {"sceneObject": {"ref": "p1"}}])",
                                             "[1, 5]")))
        << world.LogText();
    world.Step(5);  // 1 s
    EXPECT_FALSE(Active("P0"));
    EXPECT_TRUE(Active("P1"));
    EXPECT_FALSE(Active("Late"));
    world.Step(1);
    EXPECT_FALSE(Active("Late"));
    world.Step(1);  // 1.5 s
    EXPECT_TRUE(Active("Late"));
    EXPECT_FALSE(Active("P0"));
}

// Without a transition object the cutscene stays on its last page; nothing is logged as a fault.
TEST(SceneSwitcher, WithoutATransitionObjectItStaysOnTheLastPage) {
    World world;
    world.SetDeltaTime(0.25f);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "p", "name": "P"},
        {"name": "Switcher", "components": [{"type": "SceneSwitcher",
            "scenes": [{"sceneObject": {"ref": "p"}}], "sceneTimes": [1]}]}]})"))
        << world.LogText();
    world.Step(30);
    EXPECT_TRUE(Active("P"));
    EXPECT_TRUE(engine::GameObject::Find("Switcher")->GetComponent<game::SceneSwitcher>()->isLastSceneReached);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "")) << world.LogText();
}
