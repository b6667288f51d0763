/*
 * Runs a sliding panel frame by frame and compares its x position with the exact values of a
 * linear slide, once from each side. The scene text names the side, and the panel's component
 * moves its own rectangle.
 */
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/RectTransform.h"

#include "effects/WipeIn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

using engine::testing::World;

// An element 400 wide at anchored y 300 on a 1080-pixel-wide screen, sliding at speed 2 (0.5 s) with
// 0.125 s frames: frame 1 puts it at the start, t grows 0.25 a frame, and frame 5 sets x 0 exactly.
TEST(WipeIn, SlidesLinearlyFromBeyondItsEdgeToXZero) {
    struct Case {
        const char* direction;
        float startX;
    };
    // From the left the panel starts one width out, at -400; from the right it starts at 1080 +
    // 400 = 1480. The anchored x of 200 in the scene affects neither.
    const Case cases[] = {{"Left", -400.0f}, {"Right", 1480.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        engine::testing::ScreenSizeScope screen{1080, 1920};
        World world;
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadSceneText(std::string(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"id": "panel", "name": "Panel", "components": [
                    {"type": "RectTransform", "anchoredPosition": [200, 300], "sizeDelta": [400, 120]},
                    {"type": "WipeIn", "slideSpeed": 2, "slideDirection": ")") +
                                        c.direction + R"(",
                     "imageRectTransform": {"ref": "panel", "component": "RectTransform"}}]}]}]})"))
            << world.LogText();
        auto* rect = engine::GameObject::Find("Panel")->GetComponent<engine::RectTransform>();
        auto* wipe = engine::GameObject::Find("Panel")->GetComponent<game::WipeIn>();
        std::vector<float> xs;
        for (int i = 0; i < 5; ++i) {
            world.Step();
            xs.push_back(rect->anchoredPosition().x);
            EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 300.0f);
        }
        EXPECT_FLOAT_EQ(wipe->offScreenPosition.x, c.startX);
        // Exact comparison works because 2 * 0.125 = 0.25 has no rounding in binary. From the
        // right the values are 1480, 1110, 740, 370 and 0.
        EXPECT_EQ(xs, (std::vector<float>{c.startX, c.startX * 0.75f, c.startX * 0.5f, c.startX * 0.25f, 0.0f}));
        // Further frames must not carry the panel past 0.
        world.Step(4);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0.0f) << "it stays in place";
    }
}
