#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace engine::sdl {
namespace {

bool Near(Color a, Color b) {
    constexpr float kTolerance = 3.0f / 255.0f;
    return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance &&
           std::fabs(a.b - b.b) <= kTolerance && std::fabs(a.a - b.a) <= kTolerance;
}

std::unique_ptr<SdlRenderer> Target() {
    std::string error;
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::Offscreen(64, 64, error);
    EXPECT_TRUE(renderer) << error;
    return renderer;
}

/// Draws `texture` stretched over the square [at, at + size) and returns the presented picture.
std::shared_ptr<Texture> DrawScaled(SdlRenderer& renderer, const Texture& texture, float at, float size,
                                    Color tint = Color::White()) {
    renderer.Clear(Color::Black());
    const Vec2 corners[4] = {{at, at}, {at + size, at}, {at + size, at + size}, {at, at + size}};
    renderer.DrawQuad(&texture, corners, tint);
    std::shared_ptr<Texture> picture = renderer.ReadPixels();
    renderer.Present();
    return picture;
}

// Stretched drawing keeps tiles of the stretched picture from frame to frame; each case changes one
// thing the tiles were made for, and the picture must follow it.
TEST(SdlRenderer, AStretchedTextureFollowsEachChangeOfTextureTintSizeAndPlace) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    auto first = Texture::Solid(4, 4, red);
    EXPECT_TRUE(Near(DrawScaled(*renderer, *first, 8, 32)->PixelAt(20, 20), red));

    // A new texture of the same size drawn at the same place, after the first is gone.
    first.reset();
    auto second = Texture::Solid(4, 4, blue);
    EXPECT_TRUE(Near(DrawScaled(*renderer, *second, 8, 32)->PixelAt(20, 20), blue));

    // A tint; then the untinted picture again.
    const Color half{0.5f, 0.5f, 0.5f, 1.0f};
    EXPECT_TRUE(Near(DrawScaled(*renderer, *second, 8, 32, half)->PixelAt(20, 20), Color(0, 0, 0.5f, 1)));
    EXPECT_TRUE(Near(DrawScaled(*renderer, *second, 8, 32)->PixelAt(20, 20), blue));

    // Another size and place: the old square's corner is background now, the new one is covered.
    std::shared_ptr<Texture> moved = DrawScaled(*renderer, *second, 30, 20);
    EXPECT_TRUE(Near(moved->PixelAt(10, 10), Color::Black()));
    EXPECT_TRUE(Near(moved->PixelAt(31, 31), blue));
    EXPECT_TRUE(Near(moved->PixelAt(49, 49), blue));
    EXPECT_TRUE(Near(moved->PixelAt(50, 50), Color::Black()));

    // Mirrored: a red-left, blue-right texture shows blue on the left, then red again unmirrored.
    std::vector<std::uint8_t> halves;
    for (int x = 0; x < 8; ++x) {
        for (std::uint8_t channel :
             x < 4 ? std::vector<std::uint8_t>{255, 0, 0, 255} : std::vector<std::uint8_t>{0, 0, 255, 255}) {
            halves.push_back(channel);
        }
    }
    auto split = std::make_shared<Texture>(8, 1, halves);
    const auto drawSplit = [&](bool mirrored) {
        renderer->Clear(Color::Black());
        const float left = mirrored ? 40.0f : 0.0f;
        const float right = mirrored ? 0.0f : 40.0f;
        const Vec2 corners[4] = {{left, 0}, {right, 0}, {right, 40}, {left, 40}};
        renderer->DrawQuad(split.get(), corners, Color::White());
        std::shared_ptr<Texture> picture = renderer->ReadPixels();
        renderer->Present();
        return picture->PixelAt(5, 20);
    };
    EXPECT_TRUE(Near(drawSplit(false), red));
    EXPECT_TRUE(Near(drawSplit(true), blue));
    EXPECT_TRUE(Near(drawSplit(false), red));
}

TEST(SdlRenderer, AStretchedTextureLargerThanTheTargetIsDrawnWhereItShowsAndItsTranslucencyBlends) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    // Left half opaque green, right half half-transparent white, 64 texels wide, stretched past every
    // edge: a texel is 10.4 pixels and the halves meet at x = 32.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 64; ++x) {
            for (std::uint8_t channel :
                 x < 32 ? std::vector<std::uint8_t>{0, 255, 0, 255} : std::vector<std::uint8_t>{255, 255, 255, 128}) {
                rgba.push_back(channel);
            }
        }
    }
    auto texture = std::make_shared<Texture>(64, 2, rgba);
    std::shared_ptr<Texture> picture = DrawScaled(*renderer, *texture, -300, 664);
    // Three texels either side of the edge, each half shows unmixed.
    EXPECT_TRUE(Near(picture->PixelAt(2, 2), Color(0, 1, 0, 1)));
    const float white = 128.0f / 255.0f;
    EXPECT_TRUE(Near(picture->PixelAt(60, 60), Color(white, white, white, picture->PixelAt(60, 60).a)));
}

TEST(SdlRenderer, AnOpaqueFillCoversExactlyItsRectangle) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    renderer->Clear(Color::Black());
    const Color fill{0.2f, 0.4f, 0.6f, 1.0f};
    renderer->FillRect({10, 20, 30, 5}, fill);
    std::shared_ptr<Texture> picture = renderer->ReadPixels();
    EXPECT_TRUE(Near(picture->PixelAt(10, 20), fill));
    EXPECT_TRUE(Near(picture->PixelAt(39, 24), fill));
    EXPECT_TRUE(Near(picture->PixelAt(40, 24), Color::Black()));
    EXPECT_TRUE(Near(picture->PixelAt(39, 25), Color::Black()));
    EXPECT_TRUE(Near(picture->PixelAt(9, 20), Color::Black()));
}

}  // namespace
}  // namespace engine::sdl
