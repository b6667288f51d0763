/*
 * Checks two components that move a picture's anchoredPosition: ImageFall, which travels in one
 * direction until it reaches a stop line, and ImageShake, which swings the height on a sine.
 * PictureWith builds a scene around the component under test, the test steps a fixed number of
 * frames, and Picture reads back where the rect ended up. The expected positions follow from the
 * frame time, so it is set before the first step wherever the result depends on it.
 */
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/RectTransform.h"

#include "effects/ImageFall.h"
#include "effects/ImageShake.h"

#include <gtest/gtest.h>

#include <string>

using engine::GameObject;
using engine::testing::World;

namespace {

/// A canvas with one picture at `position` carrying `component` (pointed at the picture's rect).
std::string PictureWith(const std::string& position, const std::string& component) {
    // The component text must come without its final brace; the closing string here supplies it,
    // along with the brackets of the lists and objects around it.
    return R"({"objects": [{"id": "canvas", "name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"id": "pic", "name": "Picture", "components": [
        {"type": "RectTransform", "anchoredPosition": )" +
           position + R"(}, )" + component + R"(}]}]}]})";
}

// The result is dereferenced unchecked, so call this only after the scene load has been asserted.
engine::RectTransform& Picture() { return *GameObject::Find("Picture")->GetComponent<engine::RectTransform>(); }

}  // namespace

// 100 units a second at 1/4 s a frame is 25 units a frame; the stop line is 200 (-200 down and left).
TEST(ImageFall, MovesUntilPastItsStopLineAndOvershootsByUpToOneStep) {
    struct Case {
        const char* name;
        const char* direction;
        const char* start;
        int frames;
        engine::Vec2 end;
    };
    // A step is taken while the picture is short of the line, and the result isn't clamped. From
    // 10, the eighth frame gives -190, still short, so the ninth gives -215 and the last three
    // change nothing. A start on or past the line doesn't move.
    const Case cases[] = {
        {"down onto the line", "Down", "[0, 0]", 12, {0, -200}},
        {"down one step past", "Down", "[0, 10]", 12, {0, -215}},
        {"down: one frame short of the line", "Down", "[0, 0]", 7, {0, -175}},
        {"down already at the line", "Down", "[0, -200]", 4, {0, -200}},
        {"down just above the line", "Down", "[0, -199]", 4, {0, -224}},
        {"up from below", "Up", "[30, 190]", 4, {30, 215}},
        {"up already at the line", "Up", "[30, 200]", 4, {30, 200}},
        {"up starting above the line", "Up", "[30, 250]", 4, {30, 250}},
        {"left", "Left", "[0, 40]", 12, {-200, 40}},
        {"left already past", "Left", "[-201, 40]", 4, {-201, 40}},
        {"right", "Right", "[190, -40]", 4, {215, -40}},
        {"right at the line", "Right", "[200, -40]", 4, {200, -40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(
            PictureWith(c.start, std::string(R"({"type": "ImageFall", "moveDirection": ")") + c.direction +
                                     R"(", "rectTransform": {"ref": "pic", "component": "RectTransform"})")))
            << world.LogText();
        world.Step(c.frames);
        EXPECT_NEAR(Picture().anchoredPosition().x, c.end.x, 1e-3f);
        EXPECT_NEAR(Picture().anchoredPosition().y, c.end.y, 1e-3f);
    }
}

TEST(ImageFall, DefaultsFallAHundredUnitsASecondWithoutAPictureNothingHappens) {
    {
        World world;
        // Neither speed nor direction is set in the scene, so the defaults show: down, 50 units
        // per half-second frame.
        world.SetDeltaTime(0.5f);
        ASSERT_TRUE(world.LoadSceneText(PictureWith(
            "[0, 0]", R"({"type": "ImageFall", "rectTransform": {"ref": "pic", "component": "RectTransform"})")))
            << world.LogText();
        world.Step(3);
        EXPECT_NEAR(Picture().anchoredPosition().y, -150.0f, 1e-3f);
        world.Step(3);  // -200 after the fourth frame, then it rests
        EXPECT_NEAR(Picture().anchoredPosition().y, -200.0f, 1e-3f);
    }
    // Without a rectTransform the frames must still run, and the picture keeps its height of 5.
    World bare;
    ASSERT_TRUE(bare.LoadSceneText(PictureWith("[5, 5]", R"({"type": "ImageFall")"))) << bare.LogText();
    bare.Step(3);
    EXPECT_NEAR(Picture().anchoredPosition().y, 5.0f, 1e-3f);
}

// y = 50 sin(2 t) with t the game time of the frame, 1/4 s a frame; x stays where it was.
TEST(ImageShake, BobsOnASineAroundZeroWhateverItsStartingHeight) {
    World world;
    world.SetDeltaTime(0.25f);
    ASSERT_TRUE(
        world.LoadSceneText(PictureWith("[30, 400]", R"({"type": "ImageShake", "shakeAmount": 50, "shakeSpeed": 2,
        "rectTransform": {"ref": "pic", "component": "RectTransform"})")))
        << world.LogText();
    const struct {
        int frame;
        // Frame 1 is t = 0.25, so 50 sin(0.5) = 23.97; frame 7 is t = 1.75, so 50 sin(3.5) =
        // -17.54. The starting height of 400 plays no part.
        float y;
    } samples[] = {{1, 23.9712769f}, {3, 49.8747493f}, {7, -17.5391614f}};
    int at = 0;
    for (const auto& sample : samples) {
        // Samples count frames from the start while Step takes further frames, so they must
        // ascend: this steps 1, then 2, then 4.
        world.Step(sample.frame - at);
        at = sample.frame;
        SCOPED_TRACE(sample.frame);
        EXPECT_NEAR(Picture().anchoredPosition().y, sample.y, 1e-3f);
        EXPECT_NEAR(Picture().anchoredPosition().x, 30.0f, 1e-4f);
    }
}
