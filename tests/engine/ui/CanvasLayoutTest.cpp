/*
 * Checks where UI elements land on screen for given anchors, pivots and sizes. The table test
 * loads a scene with one canvas, runs a frame and compares the element's pixel rect with one
 * worked out by hand. The two tests after it move an edge-anchored element by tween or by code,
 * and check that its local and anchored positions stay in step. Positions are read after a world
 * step, so that the frame's layout has run.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Where an element's rect shows, in screen pixels (bottom-left origin).
Rect ScreenRectOf(const char* name) {
    // A missing element fails the check and gives an empty rect instead of a null dereference, so
    // the rest of the test still runs. The scene must also hold an object named Canvas with a
    // Canvas component.
    GameObject* object = GameObject::Find(name);
    EXPECT_TRUE(object) << name;
    if (!object) return {};
    Canvas* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    RectTransform* rect = object->GetComponent<RectTransform>();
    const Rect local = rect->rect();
    // Converting two opposite corners and subtracting brings the canvas scale into the size as
    // well as the position. For kCorner at 540 x 960 the corners come out at (-180, 120) and (-80,
    // 170), a 100 x 50 rect; it lies left of the screen and is not clipped.
    const Vec2 min = canvas->LocalToScreenPoint(object->transform(), {local.x, local.y});
    const Vec2 max = canvas->LocalToScreenPoint(object->transform(), {local.x + local.width, local.y + local.height});
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1.0e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1.0e-2f);
    EXPECT_NEAR(actual.width, expected.width, 1.0e-2f);
    EXPECT_NEAR(actual.height, expected.height, 1.0e-2f);
}

// The children text is pasted as raw JSON into the canvas's child array, so it must be one object
// or several separated by commas.
std::string CanvasScene(const std::string& children) {
    return R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [)" +
           children + "]}]}";
}

// One row of the table test. The children must contain an object named Element, since that is the
// one measured.
struct LayoutCase {
    const char* name;
    int screenWidth;
    int screenHeight;
    Rect viewport;  // a zero width keeps the camera on the whole screen
    const char* children;
    Rect expected;
};

const char* const kCorner = R"({"name": "Element", "components": [
    {"type": "RectTransform", "anchoredPosition": [-800, -670], "sizeDelta": [200, 100]}]})";

// Reference 1080 x 1920, match 0.5. 540 x 960 is scale 0.5, 1080 x 1920 scale 1, and a 1080 x 1080
// square sqrt(1 * 0.5625) = 0.75 with a 1440 x 1440 canvas.
const LayoutCase kLayoutCases[] = {
    {"centre anchors at half size", 540, 960, {}, kCorner, {270 - 400 - 50, 480 - 335 - 25, 100, 50}},
    {"centre anchors at full size", 1080, 1920, {}, kCorner, {540 - 800 - 100, 960 - 670 - 50, 200, 100}},
    {"a pillarboxed 9:16 viewport shifts, not scales",
     600,
     960,
     {30, 0, 540, 960},
     kCorner,
     {30 + 270 - 400 - 50, 480 - 335 - 25, 100, 50}},
    {"anchored to the top of a square screen",
     1080,
     1080,
     {},
     R"({"name": "Element", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
         "pivot": [0.5, 1], "anchoredPosition": [0, -20], "sizeDelta": [100, 50]}]})",
     {540 - 37.5f, 540 + 700 * 0.75f - 37.5f, 75, 37.5f}},
    {"stretched with a margin",
     540,
     960,
     {},
     R"({"name": "Element", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [-100, -100]}]})",
     {25, 25, 490, 910}},
    {"bottom-left corner with a bottom-left pivot",
     540,
     960,
     {},
     R"({"name": "Element", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
         "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [100, 100]}]})",
     {5, 10, 50, 50}},
    {"top-right corner of a parent placed off centre",
     540,
     960,
     {},
     R"({"name": "Parent", "components": [{"type": "RectTransform", "anchoredPosition": [100, 0],
         "sizeDelta": [400, 400]}], "children": [
        {"name": "Element", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
         "pivot": [1, 1], "sizeDelta": [50, 50]}]}]})",
     {270 + 125, 480 + 75, 25, 25}},
    {"a viewport with fractional edges lays out in the whole pixels it is drawn into",
     1000,
     500,
     {359.375f, 0, 281.25f, 500},
     R"({"name": "Element", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]}]})",
     {359, 0, 282, 500}},
    {"transform.position places an element without an anchored position",
     540,
     960,
     {},
     R"({"name": "Element", "transform": {"position": [200, 100]}, "components": [{"type": "RectTransform",
         "sizeDelta": [40, 20]}]})",
     {270 + 100 - 10, 480 + 50 - 5, 20, 10}},
};

TEST(CanvasLayout, AnchoredRectsScaleFromTheReferenceResolutionIntoTheViewport) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        testing::ScreenSizeScope screen(c.screenWidth, c.screenHeight);
        testing::World world;
        ASSERT_TRUE(world.LoadSceneText(CanvasScene(c.children))) << world.LogText();
        // The camera exists only once the scene is loaded, and the viewport must be set before the
        // step that lays out the canvas. Fractional edges grow outward to whole pixels: 359.375 to
        // 640.625 becomes 359 to 641, which is 282 wide.
        if (c.viewport.width > 0.0f) Camera::main()->SetPixelRect(c.viewport);
        world.Step(1);
        ExpectRect(ScreenRectOf("Element"), c.expected);
    }
}

TEST(CanvasLayout, ALocalPositionTweenMovesTheElementAndItsAnchoredPosition) {
    testing::ScreenSizeScope screen(540, 960);
    testing::WorldOptions options;
    // Ten steps of 0.05 s add up to the 0.5 s that the tween below lasts.
    options.deltaTime = 0.05f;
    testing::World world(options);
    // A bar anchored to the bottom edge: its local position is still measured from the canvas centre.
    ASSERT_TRUE(world.LoadSceneText(CanvasScene(R"({"name": "Bar", "components": [{"type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 200], "anchoredPosition": [0, 190]}]})")))
        << world.LogText();
    world.Step(1);
    RectTransform* bar = GameObject::Find("Bar")->GetComponent<RectTransform>();
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, -960.0f + 190.0f);
    ExpectRect(ScreenRectOf("Bar"), {0, 95 - 50, 540, 100});

    // The target is a local position. Going from -770 to -670 is 100 units up, so the anchored
    // position must go from 190 to 290, and the rect rises 50 pixels at scale 0.5.
    Tween::LocalMoveY(bar->transform(), -670.0f, 0.5f);
    world.Step(10);
    EXPECT_FLOAT_EQ(bar->transform().localPosition().y, -670.0f);
    EXPECT_FLOAT_EQ(bar->anchoredPosition().y, 290.0f);
    ExpectRect(ScreenRectOf("Bar"), {0, 145 - 50, 540, 100});
}

TEST(CanvasLayout, AnEdgeAnchoredElementKeepsItsPlaceWhenTheCanvasChangesSize) {
    testing::ScreenSizeScope screen(540, 960);
    testing::World world;
    ASSERT_TRUE(world.LoadSceneText(CanvasScene(R"({"name": "Badge", "components": [{"type": "RectTransform",
        "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -20],
        "sizeDelta": [100, 50]}]})")))
        << world.LogText();
    world.Step(1);
    Transform& badge = GameObject::Find("Badge")->transform();
    EXPECT_FLOAT_EQ(badge.localPosition().y, 960.0f - 20.0f);
    // Moved by code, then the window turns square: the move is kept, measured from the top edge.
    badge.SetLocalPosition({0, 900, 0});
    // With the canvas still 1920 units high, the moved element sits 900 - 960 = -60 from the top
    // edge.
    world.Step(1);
    Screen::SetSize(1080, 1080);
    world.Step(1);
    // The square canvas is 1440 units high, so its top edge is at 720 and the element at 660.
    // Keeping the raw local position would have left it at 900, above the canvas.
    EXPECT_FLOAT_EQ(badge.localPosition().y, 720.0f - 60.0f);
    EXPECT_FLOAT_EQ(badge.GetComponent<RectTransform>()->anchoredPosition().y, -60.0f);
}

}  // namespace
}  // namespace engine
