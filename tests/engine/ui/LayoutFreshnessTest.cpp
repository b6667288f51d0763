/*
 * Checks that results worked out in one frame do not go stale: something is changed between
 * frames, and the next frame must show it. Covered are laid-out positions, which canvas is a root,
 * text wrapping and the control under the pointer. The tests edit live objects, step the world
 * once and look again. The root canvas test differs: it expects the new answer straight after each
 * edit, with no step.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ManualPointerSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// A frame's layout, hit tests and drawing may reuse what they worked out earlier in the same walk; a
// change made between frames must still reach the next frame.

RectTransform& RectOf(const char* name) { return *GameObject::Find(name)->GetComponent<RectTransform>(); }

// The canvas is 1080 x 1920 units on the 540 x 960 screen. Frame fills it less an 80-unit margin; Corner
// sits in Frame's top-right corner, so its local position is half of Frame's size.
const char* const kFramedCorner = R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Frame", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "sizeDelta": [-80, -80]}], "children": [
            {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                "pivot": [1, 1], "sizeDelta": [50, 50]}]}]}]}]})";

// The change runs between two frames. It finds its objects by name when called, because each case
// loads a world of its own.
struct ChangeCase {
    const char* name;
    std::function<void()> change;
    Vec2 corner;  // Corner's local position after the next frame
};

TEST(LayoutFreshness, ALaidOutRectFollowsWhatChangesBetweenFrames) {
    // A 540 x 480 viewport scales by 2^((log2 0.5 + log2 0.25) / 2) = 2^-1.5, making the canvas
    // 540 * 2^1.5 = 1527.35 by 480 * 2^1.5 = 1357.65 units.
    const ChangeCase cases[] = {
        {"nothing", [] {}, {500, 920}},
        {"the frame's size delta",
         [] {
             // The width is now 1080 - 280 = 800, so the corner moves to 400; the height is
             // untouched and y stays at 920.
             RectOf("Frame").sizeDelta = {-280, -80};
         },
         {400, 920}},
        {"the frame's anchors",
         [] {
             RectTransform& frame = RectOf("Frame");
             // With both anchors on one point the size no longer depends on the parent, so
             // sizeDelta is the whole size: 400 x 300, half of which is the corner's position.
             frame.anchorMin = frame.anchorMax = {0.5f, 0.5f};
             frame.sizeDelta = {400, 300};
         },
         {200, 150}},
        {"the corner's own anchors",
         [] {
             RectTransform& corner = RectOf("Corner");
             // The local position is that of the pivot, measured from the centre of Frame, so the
             // bottom-left corner of a 1000 x 1840 frame is (-500, -920).
             corner.anchorMin = corner.anchorMax = corner.pivot = {0, 0};
         },
         {-500, -920}},
        {"a square screen: scale 0.75, a 1440 x 1440 canvas", [] { Screen::SetSize(1080, 1080); }, {680, 680}},
        {"the camera's viewport",
         [] {
             // Frame is the new canvas less 80 units each way: (1527.35 - 80) / 2 = 723.68 and
             // (1357.65 - 80) / 2 = 638.83.
             Camera::main()->SetPixelRect({0, 0, 540, 480});
         },
         {723.68f, 638.83f}},
        {"the corner moved up to the canvas",
         [] { RectOf("Corner").transform().SetParent(&GameObject::Find("Canvas")->transform(), false); },
         {540, 960}},
        {"the frame's rect transform destroyed: nothing sizes the corner", [] { Destroy(RectOf("Frame")); }, {0, 0}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScreenSizeScope screen(540, 960);
        testing::World world;
        ASSERT_TRUE(world.LoadSceneText(kFramedCorner)) << world.LogText();
        // Frames run before the change so that there is an earlier layout to go stale; without
        // them the case would only test a first layout.
        world.Step(2);
        ASSERT_FLOAT_EQ(RectOf("Corner").transform().localPosition().x, 500.0f);
        c.change();
        world.Step(1);
        const Vec3 local = RectOf("Corner").transform().localPosition();
        // The expected viewport values are rounded to two decimals, so an exact comparison would
        // fail.
        EXPECT_NEAR(local.x, c.corner.x, 0.02f);
        EXPECT_NEAR(local.y, c.corner.y, 0.02f);
    }
}

TEST(LayoutFreshness, ACanvasIsARootOnceNoLiveCanvasIsAboveIt) {
    testing::World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "Outer", "components": [{"type": "Canvas"}], "children": [
            {"name": "Middle", "components": [{"type": "RectTransform"}], "children": [
                {"name": "Inner", "components": [{"type": "Canvas"}]}]}]}]})"))
        << world.LogText();
    GameObject& outerObject = *GameObject::Find("Outer");
    Canvas& outer = *outerObject.GetComponent<Canvas>();
    Canvas& inner = *GameObject::Find("Inner")->GetComponent<Canvas>();
    world.Step(1);
    EXPECT_TRUE(outer.isRootCanvas());
    // Inner is not a direct child of Outer: Middle, which has no Canvas, stands between them, so
    // the search must go up the whole chain of parents.
    EXPECT_FALSE(inner.isRootCanvas());

    outer.SetEnabled(false);
    EXPECT_TRUE(inner.isRootCanvas()) << "the canvas above switched off";
    outer.SetEnabled(true);
    EXPECT_FALSE(inner.isRootCanvas());

    // Middle is moved, not Inner, so the answer must also follow a change higher up the chain.
    GameObject::Find("Middle")->transform().SetParent(nullptr, false);
    EXPECT_TRUE(inner.isRootCanvas()) << "taken out from under it";
    GameObject::Find("Middle")->transform().SetParent(&outerObject.transform(), false);
    EXPECT_FALSE(inner.isRootCanvas());

    // Only the Canvas component goes; its object stays as the parent of Middle. The outer
    // reference must not be used after this.
    Destroy(outer);
    EXPECT_TRUE(inner.isRootCanvas()) << "the canvas above destroyed";
}

TEST(LayoutFreshness, ALabelWrapsAgainWhenItsParentNarrows) {
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [900, 400]}], "children": [
                {"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                    "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Text", "text": "たまごを打ち返せ！ボスを倒せ！", "fontSize": 80}]}]}]}]})"))
        << target.world().LogText();
    target.world().Step(2);
    // Two frames have run with one rasterization, so the unchanged second frame reused the text.
    ASSERT_EQ(target.renderer().stats().textRasterizations, 1u);
    const Text& label = *GameObject::Find("Label")->GetComponent<Text>();
    const float wide = label.renderedSize().y;

    // Label is stretched over Panel with no margin, so its width drops from 900 to 300 although
    // nothing on Label itself is set.
    RectOf("Panel").sizeDelta = {300, 400};
    target.world().Step(1);
    EXPECT_EQ(target.renderer().stats().textRasterizations, 2u);
    EXPECT_GT(label.renderedSize().y, wide) << "fewer glyphs fit a line, so it takes more lines";
}

// On the 540 x 960 screen canvas (x, y) shows at (270 + x / 2, 480 + y / 2); the pointer rests at canvas
// (200, 0) throughout, and the UI changes under it.
TEST(LayoutFreshness, TheControlUnderAStillPointerFollowsTheUi) {
    testing::ScreenSizeScope screen(540, 960);
    testing::World world;
    ManualPointerSource pointer;
    UiSystem& ui = world.runtime().GetSystem<UiSystem>();
    ui.SetPointerSource(&pointer);
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]}, {"type": "Image"},
                {"type": "Button"}]},
            {"name": "B", "active": false, "components": [{"type": "RectTransform", "anchoredPosition": [290, 0],
                "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]}]}]})"))
        << world.LogText();
    pointer.Move({370, 480});
    // Returns a std::string so that the comparison with a step's const char* goes by content and
    // not by address.
    const auto hovered = [&] { return ui.hovered() ? ui.hovered()->gameObject().name() : std::string("none"); };

    struct Step {
        const char* name;
        std::function<void()> change;
        const char* hovered;
    };
    // The steps build on each other in one world, so their order matters. Once moved, A spans
    // canvas x 100..300 and stays under the pointer, so it is hovered again whenever B or the
    // group is out of the way.
    const Step steps[] = {
        {"A spans canvas x -100..100", [] {}, "none"},
        {"A moved under the pointer",
         [] {
             RectOf("A").SetAnchoredPosition({200, 0});
         },
         "A"},
        {"B, later and on top, switched on",
         [] { GameObject::Find("Canvas")->transform().Find("B")->gameObject().SetActive(true); }, "B"},
        {"B shrunk to canvas x 240..340, A still there",
         [] {
             // B covered x 190..390 around its centre at 290; at 100 units wide it no longer
             // reaches the pointer at 200.
             RectOf("B").sizeDelta = {100, 100};
         },
         "A"},
        {"A given a group that lets rays through",
         [] { GameObject::Find("A")->AddComponent<CanvasGroup>().blocksRaycasts = false; }, "none"},
        {"that group removed", [] { Destroy(*GameObject::Find("A")->GetComponent<CanvasGroup>()); }, "A"},
        {"A off again", [] { GameObject::Find("A")->SetActive(false); }, "none"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The pointer has not moved, so the frame must repeat the hit test without any new input.
        world.Step(1);
        EXPECT_EQ(hovered(), step.hovered);
        EXPECT_EQ(ui.isPointerOverUi(), std::string(step.hovered) != "none");
    }
}

}  // namespace
}  // namespace engine
