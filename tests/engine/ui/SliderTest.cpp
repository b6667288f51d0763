/*
 * Drives a slider by scripted pointer and by direct calls, and checks its value, its change event
 * and the fill it sizes. The fixture loads a slider that runs from 0 to 200 and starts at 50, and
 * counts its change events. Pointer input is followed by a world step before the value is read,
 * while SetValue is checked at once.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/ManualPointerSource.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// An 800 x 60 slider at the canvas centre: pixels 70..470 across on a 540 x 960 screen.
class SliderFixture : public ::testing::Test {
protected:
    SliderFixture() : screen_(540, 960) {
        world_.runtime().GetSystem<UiSystem>().SetPointerSource(&pointer_);
        EXPECT_TRUE(world_.LoadSceneText(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Hp", "components": [{"type": "RectTransform", "sizeDelta": [800, 60]}, {"type": "Image"},
                    {"type": "Slider", "minValue": 0, "maxValue": 200, "value": 50, "fillRect": {"ref": "fill"}}],
                 "children": [{"id": "fill", "name": "Fill", "components": [
                    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Image", "raycastTarget": false}]}]}
            ]}
        ]})"))
            << world_.LogText();
        slider_ = GameObject::Find("Hp")->GetComponent<Slider>();
        fill_ = GameObject::Find("Fill")->GetComponent<RectTransform>();
        // Added after the scene is loaded, so setting the initial value is not counted as a
        // change.
        slider_->onValueChanged.AddListener([this] { ++changes_; });
    }

    // Members are built in the order declared, so the screen has its size before the world is
    // created.
    testing::ScreenSizeScope screen_;
    testing::World world_;
    ManualPointerSource pointer_;
    Slider* slider_ = nullptr;
    RectTransform* fill_ = nullptr;
    int changes_ = 0;
};

TEST_F(SliderFixture, TheFillGrowsFromTheLeftWithTheValueFromTheScene) {
    EXPECT_FLOAT_EQ(slider_->value(), 50.0f);
    EXPECT_FLOAT_EQ(slider_->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(fill_->anchorMin.x, 0.0f);
    // The scene stretches the fill to an anchor of 1; the slider pulls it back to 50 / 200 = 0.25,
    // which leaves 200 of the 800 units.
    EXPECT_FLOAT_EQ(fill_->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(fill_->rect().width, 200.0f);
}

TEST_F(SliderFixture, SetValueClampsRoundsAndReportsChanges) {
    struct Case {
        float set;
        bool wholeNumbers;
        float value;
        bool changed;
    };
    // The cases run in order on one slider, so each row's changed flag is relative to the row
    // before: 33.4 rounds to 33, a change from 200, while 33.2 rounds to the same 33 and reports
    // nothing.
    const Case cases[] = {
        {120.0f, false, 120.0f, true}, {120.0f, false, 120.0f, false}, {-5.0f, false, 0.0f, true},
        {900.0f, false, 200.0f, true}, {33.4f, true, 33.0f, true},     {33.2f, true, 33.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        slider_->wholeNumbers = c.wholeNumbers;
        const int before = changes_;
        slider_->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider_->value(), c.value);
        EXPECT_EQ(changes_ - before, c.changed ? 1 : 0);
        EXPECT_FLOAT_EQ(fill_->anchorMax.x, c.value / 200.0f);
    }
}

TEST_F(SliderFixture, PressingAndDraggingSetsTheValueWhileInteractable) {
    pointer_.Press({170, 480});  // a quarter of the way along
    world_.Step(1);
    EXPECT_FLOAT_EQ(slider_->value(), 50.0f);
    // (370 - 70) / 400 is 0.75 of the way along, and 0.75 of 200 is 150.
    pointer_.Move({370, 480});
    world_.Step(1);
    EXPECT_FLOAT_EQ(slider_->value(), 150.0f);
    // The slider ends at pixel 470, so the drag goes on outside its rect and the value stops at
    // the maximum.
    pointer_.Move({600, 480});  // past the end
    world_.Step(1);
    EXPECT_FLOAT_EQ(slider_->value(), 200.0f);
    pointer_.Release({600, 480});
    world_.Step(1);

    slider_->interactable = false;
    // Pixel 70 is the left end, which stands for 0, so a value still at 200 shows that the press
    // was ignored.
    pointer_.Press({70, 480});
    world_.Step(1);
    EXPECT_FLOAT_EQ(slider_->value(), 200.0f);
}

}  // namespace
}  // namespace engine
