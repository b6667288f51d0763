/*
 * Checks how UI text labels are turned into pictures, by loading small JSON scenes into an
 * offscreen world, stepping frames and reading the results back. The caching checks compare the
 * renderer's count of text rasterizations before and after a change. The layout checks read a
 * label's rendered size in canvas units, and one also counts bright pixels in the output picture.
 * A step has to come before any reading, because sizes and counts are read from frames already
 * run.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/sdl/detail/FontLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

// Title is the label the cases alter; Score stays untouched, so any extra picture of it comes from
// something the two share, such as their canvas.
const char* const kLabels = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [900, 200]},
            {"type": "Text", "text": "たまごを打ち返せ！", "fontSize": 80, "alignment": "MiddleCenter"}]},
        {"name": "Score", "components": [{"type": "RectTransform", "anchoredPosition": [0, -400], "sizeDelta": [600, 100]},
            {"type": "Text", "text": "1234", "fontSize": 40}]}
    ]}
]})";

// One change made to Title after both labels have been drawn, with the number of new pictures it
// may cause across the whole scene, not just for Title.
struct CacheCase {
    const char* name;
    std::function<void(Text& title)> change;
    std::uint64_t extraRasterizations;
};

TEST(TextCache, ALabelIsRasterisedOnceUntilItsTextOrItsSizeChanges) {
    const CacheCase cases[] = {
        {"nothing changes", [](Text&) {}, 0},
        {"a colour or alpha fade is a tint",
         [](Text& title) {
             title.SetColor({1, 0, 0, 0.3f});
         },
         0},
        {"the same text written again", [](Text& title) { title.text = "たまごを打ち返せ！"; }, 0},
        {"new text", [](Text& title) { title.text = "ボスを倒せ！"; }, 1},
        {"a new font size", [](Text& title) { title.fontSize = 60; }, 1},
        {"bold", [](Text& title) { title.bold = true; }, 1},
        {"another alignment of the lines", [](Text& title) { title.alignment = TextAnchor::MiddleRight; }, 1},
        {"the canvas scale doubles: both labels grow in pixels",
         [](Text& title) {
             // Halving the reference resolution takes the scale from 0.5 to 1, so Title goes from
             // 40 to 80 pixels and Score from 20 to 40. Both need a new picture, hence 2.
             title.canvas()->referenceResolution = {540, 960};
         },
         2},
        {"emptied: nothing to rasterise", [](Text& title) { title.text.clear(); }, 0},
    };
    for (const CacheCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so neither the count nor an earlier change carries over.
        testing::OffscreenWorld target;
        ASSERT_TRUE(target.world().LoadSceneText(kLabels)) << target.world().LogText();
        target.world().Step(3);
        // One picture per label.
        ASSERT_EQ(target.renderer().stats().textRasterizations, 2u);
        Text* title = GameObject::Find("Title")->GetComponent<Text>();
        c.change(*title);
        target.world().Step(3);
        // Three more frames ran after the change, so a label redrawn every frame would overshoot
        // the expected total.
        EXPECT_EQ(target.renderer().stats().textRasterizations, 2u + c.extraRasterizations);
    }
}

TEST(TextCache, JapaneseTextRendersInTheCjkFont) {
    ASSERT_TRUE(sdl::detail::FontFiles::Find().cjk) << "install fonts-noto-cjk: Japanese text needs Noto Sans CJK";
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(kLabels)) << target.world().LogText();
    target.world().Step(1);
    Text* title = GameObject::Find("Title")->GetComponent<Text>();
    // Nine full-width glyphs of 40 pixels (80 canvas units at half scale) side by side.
    const Vec2 size = title->renderedSize();
    // Nine glyphs of 80 units make 720; the bounds of 576 and 792 leave room for side bearings.
    // The box is 900 wide, so the text stays on one line.
    EXPECT_GT(size.x, 9 * 80 * 0.8f);
    EXPECT_LT(size.x, 9 * 80 * 1.1f);
    EXPECT_GT(size.y, 80.0f);

    // Centred in its box: the ink is spread evenly about the canvas centre (pixel 270).
    auto picture = target.Picture();
    int left = 0;
    int right = 0;
    // These 100 rows match Title's box, 200 units high at half scale. Score sits 200 pixels from
    // the centre and adds nothing to the counts.
    for (int y = 430; y < 530; ++y) {
        for (int x = 0; x < 540; ++x) {
            // Ink is told by its red channel, so this relies on light text over a darker
            // background. Columns 0 to 269 count as left, 270 to 539 as right.
            if (picture->PixelAt(x, y).r > 0.5f) (x < 270 ? left : right) += 1;
        }
    }
    EXPECT_GT(left, 1000);
    EXPECT_GT(right, 1000);
}

TEST(TextCache, LinesWrapAtTheWidthOfTheRect) {
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Narrow", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                {"type": "Text", "text": "one two three four five six", "fontSize": 60}]},
            {"name": "Wide", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]},
                {"type": "Text", "text": "one two three four five six", "fontSize": 60, "wrap": false}]}
        ]}
    ]})"))
        << target.world().LogText();
    target.world().Step(1);
    const Vec2 narrow = GameObject::Find("Narrow")->GetComponent<Text>()->renderedSize();
    const Vec2 wide = GameObject::Find("Wide")->GetComponent<Text>()->renderedSize();
    // One unit of slack over the rect's width allows for rounding.
    EXPECT_LE(narrow.x, 400.0f + 1.0f);
    EXPECT_GT(wide.x, 400.0f);
    // Wide stays on one line, so a factor of 1.5 shows that Narrow has at least two without
    // depending on the exact line spacing.
    EXPECT_GT(narrow.y, 1.5f * wide.y);
}

// A one-line label that may shrink: drawn at its size while it fits its rect's width, smaller (one line,
// inside the rect, once per change) when it does not.
TEST(TextCache, AShrinkingLabelFitsItsWidthOnOneLineOnlyWhenItMust) {
    testing::OffscreenWorld target;
    ASSERT_TRUE(target.world().LoadSceneText(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Fits", "components": [{"type": "RectTransform", "sizeDelta": [1000, 200]},
                {"type": "Text", "text": "ゲームを終了", "fontSize": 60, "wrap": false, "shrinkToFit": true}]},
            {"name": "Shrinks", "components": [{"type": "RectTransform", "sizeDelta": [500, 200]},
                {"type": "Text", "text": "ゲームを終了しますか？", "fontSize": 60, "wrap": false, "shrinkToFit": true}]},
            {"name": "Overflows", "components": [{"type": "RectTransform", "sizeDelta": [500, 200]},
                {"type": "Text", "text": "ゲームを終了しますか？", "fontSize": 60, "wrap": false}]}
        ]}
    ]})"))
        << target.world().LogText();
    target.world().Step(1);
    const auto size = [](const char* name) { return GameObject::Find(name)->GetComponent<Text>()->renderedSize(); };
    EXPECT_GT(size("Fits").x, 6 * 60 * 0.8f) << "a label that fits keeps its size";
    // Eleven glyphs of 60 units come to about 660, which shows that the same text in Shrinks
    // really has to shrink to fit 500.
    EXPECT_GT(size("Overflows").x, 500.0f);
    // Canvas units at half scale: one output pixel is two units.
    EXPECT_LE(size("Shrinks").x, 500.0f - 2.0f);
    EXPECT_GT(size("Shrinks").x, 500.0f * 0.85f) << "as large as fits";
    EXPECT_LT(size("Shrinks").y, size("Overflows").y) << "one smaller line, not two";
    // Fitting 660 into 500 needs a scale of roughly 0.76, so a height under half would mean it
    // shrank too far.
    EXPECT_GT(size("Shrinks").y, 0.5f * size("Overflows").y);
    // The count is taken after the first frame, so the check does not depend on how many pictures
    // the fitting itself needed.
    const std::uint64_t drawn = target.renderer().stats().textRasterizations;
    target.world().Step(3);
    EXPECT_EQ(target.renderer().stats().textRasterizations, drawn) << "the fitted picture is kept";
}

}  // namespace
}  // namespace engine
