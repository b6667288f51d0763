/*
 * Renders small scenes and checks single pixels of the result. Most tests build an offscreen
 * world, add a camera and coloured blocks, step at least one frame so that something is drawn, and
 * then read the picture back. Expected positions follow from the camera's scale of 96 pixels per
 * unit, with world y pointing up and pixel rows counting down. Draw order and sprite placement are
 * table-driven, with a new world for each row. The last test swaps in a renderer that keeps no
 * pixels and checks its call counts instead.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/headless/NullRenderer.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using testing::Describe;
using testing::Near;
using testing::OffscreenWorld;

// Pixels are addressed from the top-left corner of the 540 x 960 target. The default camera below
// shows 10 units over 960 pixels: 96 pixels per unit, world (0, 0) at pixel (270, 480).
constexpr Color kBackground{0.25f, 0.25f, 0.25f, 1.0f};

// The background is a grey that no block uses, so a pixel test can tell bare background from a
// sprite and from the black outside a viewport.
Camera& MakeCamera(testing::World& world) {
    GameObject& object = world.CreateObject("Camera");
    object.SetTag("MainCamera");
    object.transform().SetPosition({0, 0, -10});
    Camera& camera = object.AddComponent<Camera>();
    camera.backgroundColor = kBackground;
    return camera;
}

// A plain sprite of width x height world units with its pivot where asked.
SpriteRenderer& MakeBlock(testing::World& world, const char* name, Color color, Vec2 size = {1, 1},
                          Vec2 pivot = {0.5f, 0.5f}) {
    // Four texels per unit here match the 4.0f given to the sprite below: a size of {2, 1} makes
    // an 8 x 4 texture, which is 2 x 1 units again. The cast drops fractions, so sizes should be
    // multiples of a quarter unit. White texels let the renderer's colour come through unchanged.
    auto texture = Texture::Solid(static_cast<int>(size.x * 4), static_cast<int>(size.y * 4), Color::White());
    SpriteRenderer& renderer = world.CreateObject(name).AddComponent<SpriteRenderer>();
    renderer.sprite = Sprite::Create(texture, {4.0f, pivot});
    renderer.SetColor(color);
    return renderer;
}

TEST(RenderFrame, PlaceholderSceneDrawsItsWorldAndItsUi) {
    OffscreenWorld target;
    testing::World& world = target.world();
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Placeholder")) << world.LogText();
    world.Step(2);
    auto picture = target.Picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 540);
    EXPECT_EQ(picture->height(), 960);

    const Color sky{0x8F / 255.0f, 0xD3 / 255.0f, 0xF4 / 255.0f, 1.0f};
    EXPECT_TRUE(Near(picture->PixelAt(5, 950), sky)) << Describe(picture->PixelAt(5, 950));
    // The boss blob's body, left of its eyes (world (0, 2.8), 288 x 250 pixels).
    const Color blob{0x7A / 255.0f, 0x4F / 255.0f, 0xC4 / 255.0f, 1.0f};
    // Row 211 is the blob's centre, 480 - 2.8 * 96. Column 184 is inside its left edge at 270 -
    // 144 = 126.
    EXPECT_TRUE(Near(picture->PixelAt(184, 211), blob, 0.02f)) << Describe(picture->PixelAt(184, 211));
    // The start button's face, left of its label (canvas (0, -700) at half scale: pixels 170..370, 800..860).
    const Color face{0xF2 / 255.0f, 0x8C / 255.0f, 0x38 / 255.0f, 1.0f};
    EXPECT_TRUE(Near(picture->PixelAt(186, 832), face, 0.02f)) << Describe(picture->PixelAt(186, 832));

    // The title's glyphs: dark blue pixels across its box (pixels 20..520, 340..420) and none above it.
    const Color ink{0x1D / 255.0f, 0x35 / 255.0f, 0x57 / 255.0f, 1.0f};
    // Counts the ink-coloured pixels in rows top up to, but not including, bottom. The tolerance
    // is wider than elsewhere, so slightly blended shades count too.
    auto inkPixels = [&](int top, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 20; x < 520; ++x) count += Near(picture->PixelAt(x, y), ink, 0.08f) ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(inkPixels(340, 420), 1500);
    EXPECT_EQ(inkPixels(440, 470), 0);
}

// Index i in both arrays is the i-th block made: 0 red, 1 green, 2 blue. expectedOnTop uses the
// same index.
struct OrderCase {
    const char* name;
    int sortingOrder[3];
    // The camera sits at z = -10 and looks towards larger z, so a smaller z is nearer: -1 is 9
    // units away, 2 is 12.
    float z[3];
    int expectedOnTop;
};

// Red, green and blue squares made in that order over the same spot.
const OrderCase kOrderCases[] = {
    {"all equal: the last made is on top", {0, 0, 0}, {0, 0, 0}, 2},
    {"a higher sorting order wins", {1, 0, 0}, {0, 0, 0}, 0},
    {"a lower sorting order loses even when made last", {1, 1, 0}, {0, 0, 0}, 1},
    {"with equal orders the nearer one wins", {0, 0, 0}, {0, -1, 0}, 1},
    {"farther loses even when made last", {0, 0, 0}, {0, 0, 2}, 1},
    {"sorting order beats depth", {2, 0, 0}, {5, -5, -5}, 0},
};

TEST(RenderFrame, DrawOrderIsSortingOrderThenDepthThenCreation) {
    const Color colors[3] = {Color::Red(), Color::Green(), Color::Blue()};
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the blocks of the previous one out of the picture.
        OffscreenWorld target;
        MakeCamera(target.world());
        // The loop order is the creation order, which decides the winner when sorting order and
        // depth are equal.
        for (int i = 0; i < 3; ++i) {
            SpriteRenderer& block = MakeBlock(target.world(), "Block", colors[i]);
            block.sortingOrder = c.sortingOrder[i];
            block.transform().SetPosition({0, 0, c.z[i]});
        }
        target.world().Step(1);
        // World (0, 0) lands on this pixel, and all three blocks cover it whatever their z,
        // because the camera is orthographic.
        const Color top = target.Picture()->PixelAt(270, 480);
        EXPECT_TRUE(Near(top, colors[c.expectedOnTop])) << Describe(top);
    }
}

struct PlacementCase {
    const char* name;
    // Fills a world that already has its camera. It is a function because each case gets a world
    // of its own.
    std::function<void(testing::World&)> build;
    // Pixels that must show the white block; those in uncovered must show the background. They lie
    // a few pixels either side of the expected edges, so a small shift or a wrong size fails.
    std::vector<std::pair<int, int>> covered;
    std::vector<std::pair<int, int>> uncovered;
};

TEST(RenderFrame, SpritesSitOnTheirPivotAndFollowTheirTransform) {
    const PlacementCase cases[] = {
        {"2 x 1 units centred on (1, 0): pixels 270..462 by 432..528",
         [](testing::World& world) {
             MakeBlock(world, "Block", Color::White(), {2, 1}).transform().SetPosition({1, 0, 0});
         },
         {{275, 480}, {457, 435}, {457, 525}},
         {{265, 480}, {467, 480}, {366, 425}, {366, 535}}},
        {"pivot at the bottom-left corner, at the origin: pixels 270..462 by 384..480",
         [](testing::World& world) {
             // The block grows right and up from its pivot, and up means smaller pixel rows: 480 -
             // 96 = 384.
             MakeBlock(world, "Block", Color::White(), {2, 1}, {0, 0});
         },
         {{275, 475}, {457, 389}},
         {{265, 470}, {300, 490}, {300, 378}}},
        {"turned a quarter: 1 wide and 2 tall around the origin",
         [](testing::World& world) {
             // The turned block spans columns 222..318 and rows 384..576. Columns 200 and 340 are
             // checked as clear because the unturned block, at 174..366, would cover them.
             MakeBlock(world, "Block", Color::White(), {2, 1}).transform().SetRotationZ(90.0f);
         },
         {{270, 390}, {270, 570}, {225, 480}},
         {{340, 480}, {200, 480}, {270, 380}}},
        {"flipped in x about a left-edge pivot: it grows to the left",
         [](testing::World& world) {
             SpriteRenderer& block = MakeBlock(world, "Block", Color::White(), {2, 1}, {0, 0.5f});
             // Mirroring about the pivot moves the block from columns 270..462 to 78..270, so
             // column 275 changes from covered to clear.
             block.flipX = true;
         },
         {{100, 480}, {265, 480}},
         {{275, 480}, {70, 480}}},
        {"under a parent scaled by a half: local (2, 0) lands at (1, 0), half size",
         [](testing::World& world) {
             GameObject& parent = world.CreateObject("Parent");
             parent.transform().SetLocalScale({0.5f, 0.5f, 1});
             SpriteRenderer& block = MakeBlock(world, "Block", Color::White(), {2, 1});
             // The block has to keep its local scale of 1 here for the parent's half to shrink it.
             // It then measures 1 x 0.5 units around pixel (366, 480): columns 318..414 and rows
             // 456..504.
             block.transform().SetParent(&parent.transform(), false);
             block.transform().SetLocalPosition({2, 0, 0});
         },
         {{322, 460}, {410, 500}},
         {{312, 480}, {420, 480}, {366, 450}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        OffscreenWorld target;
        MakeCamera(target.world());
        c.build(target.world());
        target.world().Step(1);
        auto picture = target.Picture();
        for (auto [x, y] : c.covered) {
            EXPECT_TRUE(Near(picture->PixelAt(x, y), Color::White())) << "(" << x << ", " << y << ") should be covered";
        }
        for (auto [x, y] : c.uncovered) {
            EXPECT_TRUE(Near(picture->PixelAt(x, y), kBackground)) << "(" << x << ", " << y << ") should be clear";
        }
    }
}

TEST(RenderFrame, ACameraDrawsOnlyInsideItsViewport) {
    OffscreenWorld target;
    Camera& camera = MakeCamera(target.world());
    // A 3:4 viewport leaves 120-pixel bars above and below; 72 pixels per unit.
    camera.SetPixelRect({0, 120, 540, 720});
    // Centred on the top edge of the view: its upper half would fall on the bar.
    MakeBlock(target.world(), "Block", Color::White()).transform().SetPosition({0, 5, 0});
    target.world().Step(1);
    auto picture = target.Picture();
    EXPECT_TRUE(Near(picture->PixelAt(270, 60), Color::Black())) << Describe(picture->PixelAt(270, 60));
    // This is the pixel that proves the clipping: row 100 lies within the block's span but above
    // the viewport, so it has to stay black, while row 130 shows the block.
    EXPECT_TRUE(Near(picture->PixelAt(270, 100), Color::Black())) << Describe(picture->PixelAt(270, 100));
    EXPECT_TRUE(Near(picture->PixelAt(270, 130), Color::White())) << Describe(picture->PixelAt(270, 130));
    EXPECT_TRUE(Near(picture->PixelAt(10, 480), kBackground)) << Describe(picture->PixelAt(10, 480));
    EXPECT_TRUE(Near(picture->PixelAt(10, 900), Color::Black())) << Describe(picture->PixelAt(10, 900));
}

TEST(RenderFrame, HeadlessNullRendererWalksTheSameDrawsWithoutPixels) {
    testing::World world;
    headless::NullRenderer renderer;
    world.runtime().GetSystem<RenderSystem>().SetRenderer(&renderer);
    MakeCamera(world);
    MakeBlock(world, "Visible", Color::White());
    // The view reaches only 2.8125 units to either side of the camera, so x = 50 is far outside
    // it.
    MakeBlock(world, "Offscreen", Color::White()).transform().SetPosition({50, 0, 0});
    MakeBlock(world, "Hidden", Color::White()).SetEnabled(false);
    world.Step(3);
    // Per frame: the camera's background fill and the one visible sprite.
    EXPECT_EQ(renderer.stats().frames, 3u);
    // Six calls in all. Drawing the offscreen or the disabled block as well would add three for
    // each.
    EXPECT_EQ(renderer.stats().geometryCalls, 3u * 2u);
    std::string error;
    EXPECT_FALSE(renderer.SavePng("never.png", error));
    // The renderer is declared after the world and so is destroyed first. Detaching it here keeps
    // the world from holding a dangling pointer while it shuts down.
    world.runtime().GetSystem<RenderSystem>().SetRenderer(nullptr);
}

}  // namespace
}  // namespace engine
