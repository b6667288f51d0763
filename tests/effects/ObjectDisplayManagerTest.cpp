#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"

#include "effects/ObjectDisplayManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"

using engine::LogLevel;
using engine::testing::World;
using testsupport::FindEvenInactive;

namespace {

/// A canvas holding images "A", "B" and "C" (inactive, white at alpha 1) and "Plain" (no image), and a
/// manager with `settings` (its fields, after the type). 0.25 s a frame; frame 1 starts the manager.
class DisplaySequence : public ::testing::Test {
protected:
    void Load(const std::string& settings) {
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"id": "a", "name": "A", "active": false, "components": [{"type": "Image"}]},
                {"id": "b", "name": "B", "active": false, "components": [{"type": "Image"}]},
                {"id": "c", "name": "C", "active": false, "components": [{"type": "Image"}]},
                {"id": "plain", "name": "Plain", "active": false}]},
            {"name": "Manager", "components": [{"type": "ObjectDisplayManager", )" +
                                        settings + "}]}]}"))
            << world.LogText();
    }
    static bool Active(const char* name) { return FindEvenInactive(name)->activeSelf(); }
    static float Alpha(const char* name) { return FindEvenInactive(name)->GetComponent<engine::Image>()->color().a; }
    static float ScaleX(const char* name) { return FindEvenInactive(name)->transform().localScale().x; }
    /// Which of A, B, C are on after each of the next `frames` frames, as "A", "B", "C" or "-".
    std::string Track(int frames) {
        std::string out;
        for (int i = 0; i < frames; ++i) {
            world.Step();
            std::string on;
            for (const char* name : {"A", "B", "C"}) {
                if (Active(name)) on += name;
            }
            out += on.empty() ? "-" : on;
        }
        return out;
    }

    World world;
};

}  // namespace

// Three entries shown 1 s each with no transitions, once: each comes, stays and leaves in turn, one at
// a time, and after the last nothing comes back.
TEST_F(DisplaySequence, WithoutLoopEachEntryShowsOnceInOrder) {
    Load(R"("shouldLoop": false, "displaySettings": [
        {"targetObject": {"ref": "a"}, "displayTime": 1},
        {"targetObject": {"ref": "b"}, "displayTime": 1},
        {"targetObject": {"ref": "c"}, "displayTime": 1}])");
    EXPECT_EQ(Track(16), "AAAABBBBCCCC----");
    EXPECT_EQ(Track(20), std::string(20, '-'));
    EXPECT_EQ(engine::GameObject::Find("Manager")->GetComponent<game::ObjectDisplayManager>()->currentIndex, 3);
}

// Looping, two entries: after the last the first comes again and the index wraps to 0.
TEST_F(DisplaySequence, WithLoopTheFirstEntryFollowsTheLast) {
    Load(R"("displaySettings": [
        {"targetObject": {"ref": "a"}, "displayTime": 0.5},
        {"targetObject": {"ref": "b"}, "displayTime": 0.5}])");
    EXPECT_EQ(Track(10), "AABBAABBAA");
    EXPECT_EQ(engine::GameObject::Find("Manager")->GetComponent<game::ObjectDisplayManager>()->currentIndex, 0);
}

// Appear None, disappear FadeOut, default times: on at once, 2 s, then a 1 s fade whose first value
// already counts its frame (0.75), ending at alpha 0 and switched off.
TEST_F(DisplaySequence, AnEntryPopsInStaysTwoSecondsAndFadesOut) {
    Load(R"("shouldLoop": false, "displaySettings": [
        {"targetObject": {"ref": "a"}, "disappearTransition": "FadeOut"}])");
    world.Step();
    EXPECT_TRUE(Active("A"));
    EXPECT_FLOAT_EQ(Alpha("A"), 1.0f);
    world.Step(7);  // 1.75 s
    EXPECT_FLOAT_EQ(Alpha("A"), 1.0f);
    std::vector<float> fade;
    for (int i = 0; i < 4; ++i) {
        world.Step();
        EXPECT_TRUE(Active("A"));
        fade.push_back(Alpha("A"));
    }
    EXPECT_EQ(fade, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
    world.Step();  // 3 s
    EXPECT_FALSE(Active("A"));
    EXPECT_FLOAT_EQ(Alpha("A"), 0.0f);
}

// A FadeIn keeps the image's colour, switches it on at the start and rises from 0; a fade of duration 0
// sets the end value in its first frame.
TEST_F(DisplaySequence, FadeInKeepsTheColourAndAZeroDurationFadeEndsAtOnce) {
    Load(R"("shouldLoop": false, "displaySettings": [
        {"targetObject": {"ref": "a"}, "appearTransition": "FadeIn", "appearDuration": 0.5, "displayTime": 1},
        {"targetObject": {"ref": "b"}, "appearTransition": "FadeIn", "appearDuration": 0, "displayTime": 1}])");
    auto* a = FindEvenInactive("A")->GetComponent<engine::Image>();
    a->SetColor({0.2f, 0.4f, 0.6f, 0.3f});
    FindEvenInactive("B")->GetComponent<engine::Image>()->SetColor({1, 1, 1, 0.3f});
    world.Step();
    EXPECT_TRUE(Active("A"));
    EXPECT_FLOAT_EQ(Alpha("A"), 0.5f);
    EXPECT_FLOAT_EQ(a->color().r, 0.2f);
    EXPECT_FLOAT_EQ(a->color().b, 0.6f);
    world.Step();
    EXPECT_FLOAT_EQ(Alpha("A"), 1.0f);
    // The fade ends in frame 3, then 1 s: A leaves in frame 7 and B appears in the same frame.
    world.Step(4);
    EXPECT_TRUE(Active("A"));
    EXPECT_FALSE(Active("B"));
    world.Step();
    EXPECT_FALSE(Active("A"));
    EXPECT_TRUE(Active("B"));
    EXPECT_FLOAT_EQ(Alpha("B"), 1.0f);
}

// CutIn grows the local scale from 0 to 1, CutOut shrinks it back and switches the object off.
TEST_F(DisplaySequence, CutInAndCutOutScaleTheObject) {
    Load(R"("shouldLoop": false, "displaySettings": [
        {"targetObject": {"ref": "a"}, "appearTransition": "CutIn", "appearDuration": 0.5, "displayTime": 1,
         "disappearTransition": "CutOut", "disappearDuration": 0.5}])");
    std::vector<float> scales;
    for (int i = 0; i < 9; ++i) {
        world.Step();
        scales.push_back(Active("A") ? ScaleX("A") : -1.0f);
    }
    // In: 0.5, 1 (frames 1, 2), set 1 in frame 3; 1 s from frame 3 is frame 7: out 0.5, 0; off in frame 9.
    EXPECT_EQ(scales, (std::vector<float>{0.5f, 1, 1, 1, 1, 1, 0.5f, 0, -1}));
    EXPECT_FLOAT_EQ(ScaleX("A"), 0.0f);
    EXPECT_FLOAT_EQ(FindEvenInactive("A")->transform().localScale().z, 0.0f);
}

// A fade target without an image: the error names it, its active state is settled (on for FadeIn, off
// for FadeOut) and the sequence goes on at once.
TEST_F(DisplaySequence, AFadeTargetWithoutAnImageIsLoggedAndSettled) {
    Load(R"("shouldLoop": false, "displaySettings": [
        {"targetObject": {"ref": "plain"}, "appearTransition": "FadeIn", "displayTime": 0.5,
         "disappearTransition": "FadeOut"},
        {"targetObject": {"ref": "b"}, "displayTime": 5}])");
    world.Step();
    EXPECT_TRUE(Active("Plain")) << "switched on without waiting for the fade's second";
    EXPECT_EQ(world.CountLogs(LogLevel::Error,
                              "フェード対象オブジェクト 'Plain' "
                              "にImageコンポーネントがありません！フェード処理をスキップします。"),
              1);
    world.Step(2);  // 0.5 s
    EXPECT_FALSE(Active("Plain"));
    EXPECT_TRUE(Active("B"));
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "にImageコンポーネントがありません"), 2);
}
