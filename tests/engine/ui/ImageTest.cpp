/*
 * Draws UI images into an offscreen target and checks single pixels of the result. The tests load
 * a scene from JSON text, run a frame, take the picture and compare chosen pixels with the colour
 * expected there, against a plain white or black camera background. They cover an iris mask
 * material, the alpha of nested canvas groups, native sprite size and horizontal fill. Scene sizes
 * are in canvas units, two to a pixel, and pixel rows count down from the top.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using testing::Describe;
using testing::Near;

// A white camera background under one canvas; the canvas is 1080 x 1920 units on 540 x 960 pixels.
std::string SceneWith(const std::string& canvasChildren) {
    return R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#FFFFFF"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
           canvasChildren + "]}]}";
}

// The flags say whether the black image covers a pixel. With a full radius of 551, alpha 0.2 opens
// 110 pixels and leaves the ring point at 200 dark, 0.5 opens 275 and clears it, and 1 reaches the
// corners.
struct IrisCase {
    float alpha;
    bool centreDark;
    bool ringDark;    // 200 pixels right of the centre
    bool cornerDark;  // the top-left pixel
};

// The opening's full radius is the distance to a corner: sqrt(270^2 + 480^2) = 551 pixels.
const IrisCase kIrisCases[] = {
    {0.0f, true, true, true},
    {0.2f, false, true, true},
    {0.5f, false, false, true},
    {1.0f, false, false, false},
};

TEST(ImageMaterial, TheIrisMaskDarkensAllButARoundOpeningThatGrowsWithAlpha) {
    for (const IrisCase& c : kIrisCases) {
        SCOPED_TRACE("_Alpha " + std::to_string(c.alpha));
        testing::OffscreenWorld target;
        // std::to_string writes the alpha as plain decimal text such as 0.200000, which goes in
        // directly as a JSON number. The black image is stretched over the whole canvas, so white
        // can only come from the background showing through the opening.
        ASSERT_TRUE(target.world().LoadSceneText(SceneWith(R"({"name": "Iris", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Image", "color": "#000000", "material": {"shader": "IrisMask", "floats": {"_Alpha": )" +
                                                           std::to_string(c.alpha) + "}}}]}")))
            << target.world().LogText();
        target.world().Step(1);
        auto picture = target.Picture();
        auto expect = [&](int x, int y, bool dark) {
            const Color want = dark ? Color::Black() : Color::White();
            EXPECT_TRUE(Near(picture->PixelAt(x, y), want))
                << "(" << x << ", " << y << ") " << Describe(picture->PixelAt(x, y));
        };
        expect(270, 480, c.centreDark);
        expect(470, 480, c.ringDark);
        expect(0, 0, c.cornerDark);
    }
}

TEST(ImageMaterial, TheOpeningFollowsTheImagePivotAndASharedMaterialUpdatesEveryUser) {
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(SceneWith(R"({"name": "Iris", "components": [
        {"type": "RectTransform", "sizeDelta": [1080, 1920], "anchoredPosition": [-300, 0], "pivot": [0.25, 0.5]},
        {"type": "Image", "color": "#000000", "material": {"shader": "IrisMask", "floats": {"_Alpha": 0.1}}}]})")))
        << target.world().LogText();
    target.world().Step(1);
    auto picture = target.Picture();
    // The pivot sits at canvas x -300: pixel 120. The rect spans pixels -15..525 across.
    EXPECT_TRUE(Near(picture->PixelAt(120, 480), Color::White())) << Describe(picture->PixelAt(120, 480));
    // The rect's middle is at pixel 255 and the screen's at 270, so an opening centred on either
    // would turn this pixel white. It is 150 pixels from the pivot, well outside an opening at
    // alpha 0.1.
    EXPECT_TRUE(Near(picture->PixelAt(270, 480), Color::Black())) << Describe(picture->PixelAt(270, 480));
    EXPECT_TRUE(Near(picture->PixelAt(535, 480), Color::White())) << "outside the image's rect";

    // Only the material is written to, not the image, and the next frame must pick the value up.
    // Alpha 0 closes the opening, so even its centre turns black.
    GameObject::Find("Iris")->GetComponent<Image>()->material->SetFloat("_Alpha", 0.0f);
    target.world().Step(1);
    picture = target.Picture();
    EXPECT_TRUE(Near(picture->PixelAt(120, 480), Color::Black())) << Describe(picture->PixelAt(120, 480));
}

struct FadeCase {
    const char* name;
    const char* groups;  // the settings of the outer and inner groups
    float grey;          // a white image over black: its alpha
};

TEST(ImageFade, NestedCanvasGroupsMultiplyTheirAlpha) {
    const FadeCase cases[] = {
        {"no fade", R"({"alpha": 1}, {"alpha": 1})", 1.0f},
        {"one half", R"({"alpha": 0.5}, {"alpha": 1})", 0.5f},
        {"half of a half", R"({"alpha": 0.5}, {"alpha": 0.5})", 0.25f},
        {"the inner group ignores the outer", R"({"alpha": 0.5}, {"alpha": 0.5, "ignoreParentGroups": true})", 0.5f},
        {"a disabled group does nothing", R"({"alpha": 0.5}, {"alpha": 0.5, "enabled": false})", 0.5f},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string groups = c.groups;
        // Cuts the two settings lists out of their braces at the first "}, {". In {"alpha": 0.5},
        // {"alpha": 1} that is index 13: outer takes the 12 characters from index 1, and inner
        // runs from 17 up to the last brace. Both are pasted after a comma in a component object,
        // so neither list may be empty.
        const std::size_t split = groups.find("}, {");
        const std::string outer = groups.substr(1, split - 1);
        const std::string inner = groups.substr(split + 4, groups.size() - split - 5);
        testing::OffscreenWorld target;
        ASSERT_TRUE(target.world().LoadSceneText(R"({"objects": [
            {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Outer", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", )" +
                                                 outer + R"(}], "children": [
                    {"name": "Inner", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup", )" +
                                                 inner + R"(}], "children": [
                        {"name": "White", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                            {"type": "Image"}]}]}]}]}]})"))
            << target.world().LogText();
        target.world().Step(1);
        const Color pixel = target.Picture()->PixelAt(270, 480);
        // White over black shows the alpha directly as grey, so 0.5 inside 0.5 must read 0.25.
        EXPECT_TRUE(Near(pixel, {c.grey, c.grey, c.grey, 1}, 0.01f)) << Describe(pixel);
        // The White object has no group of its own, so Resolve must gather the alpha from its
        // ancestors. Checking it beside the pixel tells a wrong product from wrong drawing.
        EXPECT_FLOAT_EQ(CanvasGroup::Resolve(*GameObject::Find("White")).alpha, c.grey);
    }
}

TEST(ImageShape, NativeSizeAndHorizontalFill) {
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(SceneWith(R"({"name": "Egg", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": {"sprite": "art/egg", "pixelsPerUnit": 50}}]},
        {"name": "Bar", "components": [{"type": "RectTransform", "anchoredPosition": [0, -600], "sizeDelta": [800, 100]},
        {"type": "Image", "color": "#000000", "imageType": "Filled", "fillAmount": 0.25}]})")))
        << target.world().LogText();
    Image* egg = GameObject::Find("Egg")->GetComponent<Image>();
    // The new size is read straight back, with no step in between. On screen the egg covers 60 x
    // 76 pixels around the centre, clear of the bar 300 pixels below.
    egg->SetNativeSize();
    // 60 x 76 art made at 50 pixels per unit is twice the size of art made at 100.
    EXPECT_EQ(egg->rectTransform()->sizeDelta, Vec2(120.0f, 152.0f));

    target.world().Step(1);
    auto picture = target.Picture();
    // The bar spans pixels 70..470; a quarter of it, 70..170, is shown.
    EXPECT_TRUE(Near(picture->PixelAt(75, 780), Color::Black())) << Describe(picture->PixelAt(75, 780));
    // Pixels 165 and 175 lie five to either side of the cut at 170, close enough to catch a small
    // error in the fill without touching the edge itself.
    EXPECT_TRUE(Near(picture->PixelAt(165, 780), Color::Black())) << Describe(picture->PixelAt(165, 780));
    EXPECT_TRUE(Near(picture->PixelAt(175, 780), Color::White())) << Describe(picture->PixelAt(175, 780));
}

}  // namespace
}  // namespace engine
