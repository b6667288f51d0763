#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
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

// Tiles that go out of sight become spares, remade for the tiles that come into sight; each frame must
// be what a renderer that never drew before draws.
TEST(SdlRenderer, AMovingStretchedPictureDrawsAsAFreshRendererWould) {
    std::unique_ptr<SdlRenderer> scrolling = Target();
    ASSERT_TRUE(scrolling);
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < 16 * 16; ++i) {
        const auto value = static_cast<std::uint8_t>(i * 37);
        for (std::uint8_t channel : {value, static_cast<std::uint8_t>(255 - value), static_cast<std::uint8_t>(i),
                                     static_cast<std::uint8_t>(i % 3 == 0   ? 255
                                                               : i % 3 == 1 ? 0
                                                                            : 100)}) {
            rgba.push_back(channel);
        }
    }
    auto texture = std::make_shared<Texture>(16, 16, rgba);
    // Four places in turn, each showing other tiles: a tile's spare is remade for another place, and the
    // first place's tiles are asked for again after that.
    const float places[] = {0.0f, -300.0f, -560.0f, -820.0f};
    for (int frame = 0; frame < 12; ++frame) {
        const float at = places[frame % 4];
        std::shared_ptr<Texture> drawn = DrawScaled(*scrolling, *texture, at, 1000);
        std::unique_ptr<SdlRenderer> fresh = Target();
        ASSERT_TRUE(fresh);
        std::shared_ptr<Texture> expected = DrawScaled(*fresh, *texture, at, 1000);
        ASSERT_TRUE(drawn && expected);
        EXPECT_EQ(drawn->pixels(), expected->pixels()) << "frame " << frame;
    }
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

// The clear waits for the first draw and is dropped only under an opaque fill of the whole target.
TEST(SdlRenderer, AClearShowsWhereverNoOpaqueFillOfTheWholeTargetCoversIt) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    const PixelRect whole{0, 0, 64, 64};
    const PixelRect leftHalf{0, 0, 32, 64};
    struct Case {
        const char* name;
        const PixelRect* clip;
        PixelRect fill;
        Color fillColor;
        Color atRight;  // pixel (48, 10)
    };
    const Case cases[] = {
        {"nothing drawn", nullptr, {0, 0, 0, 0}, blue, red},
        {"opaque fill of the whole target", nullptr, whole, blue, blue},
        {"the whole-target fill clipped to the left half", &leftHalf, whole, blue, red},
        {"an opaque fill of the left half", nullptr, leftHalf, blue, red},
        {"a translucent fill of the whole target", nullptr, whole, Color(0, 0, 1, 0.5f), Color(0.5f, 0, 0.5f, 1)},
    };
    for (const Case& c : cases) {
        renderer->Clear(red);
        renderer->SetClipRect(c.clip);
        if (c.fill.width > 0) renderer->FillRect(c.fill, c.fillColor);
        renderer->SetClipRect(nullptr);
        std::shared_ptr<Texture> picture = renderer->ReadPixels();
        renderer->Present();
        ASSERT_TRUE(picture) << c.name;
        EXPECT_TRUE(Near(picture->PixelAt(48, 10), c.atRight)) << c.name;
    }
    // A frame only cleared, after frames whose clear was dropped, still shows the clear.
    renderer->Clear(Color::Black());
    std::shared_ptr<Texture> cleared = renderer->ReadPixels();
    EXPECT_TRUE(Near(cleared->PixelAt(10, 10), Color::Black()));
}

// An opaque fill of the whole target waits like a clear, and is dropped only under a stretched picture
// whose opaque pixels reach every pixel of the target.
TEST(SdlRenderer, AWholeTargetFillShowsWhereverAStretchedPictureDoesNotHideIt) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    // Green, opaque but for the bottom-right texel: white at half alpha.
    const std::vector<std::uint8_t> rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 255, 255, 128};
    auto mixed = std::make_shared<Texture>(2, 2, rgba);
    const std::vector<std::uint8_t> green = {0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    auto opaque = std::make_shared<Texture>(2, 2, green);
    const Color blue{0, 0, 1, 1};
    const Color half = Color(127.0f / 255.0f, 127.0f / 255.0f, 253.0f / 255.0f, 1);  // the white over blue
    const PixelRect leftHalf{0, 0, 32, 64};
    struct Case {
        const char* name;
        const Texture* picture;
        float at;
        float size;
        const PixelRect* clip;
        Color atBottomRight;  // pixel (60, 60)
        Color atTopLeft;      // pixel (4, 4)
    };
    const Case cases[] = {
        {"an opaque picture over everything", opaque.get(), -10, 84, nullptr, Color(0, 1, 0, 1), Color(0, 1, 0, 1)},
        {"a picture over everything, translucent in a corner", mixed.get(), -10, 84, nullptr, half, Color(0, 1, 0, 1)},
        {"an opaque picture over part of the target", opaque.get(), -10, 60, nullptr, blue, Color(0, 1, 0, 1)},
        {"an opaque picture clipped to the left half", opaque.get(), -10, 84, &leftHalf, blue, Color(0, 1, 0, 1)},
        {"nothing over the fill", nullptr, 0, 0, nullptr, blue, blue},
    };
    for (const Case& c : cases) {
        renderer->Clear(Color(1, 0, 0, 1));
        renderer->FillRect({0, 0, 64, 64}, blue);
        if (c.picture) {
            renderer->SetClipRect(c.clip);
            const Vec2 corners[4] = {
                {c.at, c.at}, {c.at + c.size, c.at}, {c.at + c.size, c.at + c.size}, {c.at, c.at + c.size}};
            renderer->DrawQuad(c.picture, corners, Color::White());
            renderer->SetClipRect(nullptr);
        }
        std::shared_ptr<Texture> picture = renderer->ReadPixels();
        renderer->Present();
        ASSERT_TRUE(picture) << c.name;
        EXPECT_TRUE(Near(picture->PixelAt(60, 60), c.atBottomRight)) << c.name;
        EXPECT_TRUE(Near(picture->PixelAt(4, 4), c.atTopLeft)) << c.name;
    }
}

// A quarter turn is not upright in the texture's own order, so it takes the rotated-sprite path.
TEST(SdlRenderer, ARotatedTextureLandsTurnedTintedAndClipped) {
    std::unique_ptr<SdlRenderer> renderer = Target();
    ASSERT_TRUE(renderer);
    // Texels: top-left red, top-right green, bottom-right blue, bottom-left white.
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255};
    auto texture = std::make_shared<Texture>(2, 2, rgba);
    // Turned a quarter clockwise over [8, 40): the texture's top-left corner goes to the top right.
    const Vec2 corners[4] = {{40, 8}, {40, 40}, {8, 40}, {8, 8}};
    const auto draw = [&](Color tint, const PixelRect* clip) {
        renderer->Clear(Color::Black());
        renderer->SetClipRect(clip);
        renderer->DrawQuad(texture.get(), corners, tint);
        renderer->SetClipRect(nullptr);
        std::shared_ptr<Texture> picture = renderer->ReadPixels();
        renderer->Present();
        return picture;
    };
    std::shared_ptr<Texture> turned = draw(Color::White(), nullptr);
    EXPECT_TRUE(Near(turned->PixelAt(12, 12), Color::White()));
    EXPECT_TRUE(Near(turned->PixelAt(36, 12), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(turned->PixelAt(36, 36), Color(0, 1, 0, 1)));
    EXPECT_TRUE(Near(turned->PixelAt(12, 36), Color(0, 0, 1, 1)));
    EXPECT_TRUE(Near(turned->PixelAt(7, 20), Color::Black()));
    EXPECT_TRUE(Near(turned->PixelAt(40, 20), Color::Black()));
    EXPECT_TRUE(Near(turned->PixelAt(20, 40), Color::Black()));

    // Half-transparent white over black: half grey; tinted red keeps only red.
    std::shared_ptr<Texture> faded = draw(Color(1, 1, 1, 0.5f), nullptr);
    const float half = 128.0f / 255.0f;
    EXPECT_TRUE(Near(faded->PixelAt(12, 12), Color(half, half, half, 1)));
    std::shared_ptr<Texture> reddened = draw(Color(1, 0, 0, 1), nullptr);
    EXPECT_TRUE(Near(reddened->PixelAt(12, 12), Color(1, 0, 0, 1)));
    EXPECT_TRUE(Near(reddened->PixelAt(36, 36), Color::Black()));

    const PixelRect left{0, 0, 24, 64};
    std::shared_ptr<Texture> clipped = draw(Color::White(), &left);
    EXPECT_TRUE(Near(clipped->PixelAt(12, 12), Color::White()));
    EXPECT_TRUE(Near(clipped->PixelAt(36, 12), Color::Black()));
}

/// A texture of random colours; alpha random, or opaque.
std::shared_ptr<Texture> RandomTexture(int width, int height, bool opaque, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4u);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        rgba[i] = static_cast<std::uint8_t>(random());
        if (i % 4 == 3 && opaque) rgba[i] = 255;
        if (i % 4 == 3 && !opaque && i % 32 == 3) rgba[i] = 0;  // some wholly clear texels too
    }
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

/// One draw, made the same way through our renderer and through SDL's own software renderer.
struct Draw {
    const Texture* texture = nullptr;  // null: a fill
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    Color color = Color::White();
    const PixelRect* clip = nullptr;
    float turn = 0;  // radians about the centre

    /// The corners, top-left, top-right, bottom-right, bottom-left of the texture.
    std::array<Vec2, 4> Corners() const {
        const Vec2 centre{x + width / 2, y + height / 2};
        const Vec2 across{std::cos(turn) * width / 2, std::sin(turn) * width / 2};
        const Vec2 down{-std::sin(turn) * height / 2, std::cos(turn) * height / 2};
        if (turn == 0) return {Vec2{x, y}, Vec2{x + width, y}, Vec2{x + width, y + height}, Vec2{x, y + height}};
        return {centre - across - down, centre + across - down, centre + across + down, centre - across + down};
    }
};

/// The picture SDL's own software renderer makes of `draws` over a clear of `background`.
std::vector<std::uint8_t> DrawnBySdl(int size, Color background, const std::vector<Draw>& draws) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4u);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    EXPECT_TRUE(renderer) << SDL_GetError();
    if (!renderer) return pixels;
    const auto byte = [](float channel) { return static_cast<Uint8>(std::lround(channel * 255.0f)); };
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, byte(background.r), byte(background.g), byte(background.b), byte(background.a));
    SDL_RenderClear(renderer);
    for (const Draw& draw : draws) {
        SDL_Texture* texture = nullptr;
        if (draw.texture) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        draw.texture->width(), draw.texture->height());
            SDL_UpdateTexture(texture, nullptr, draw.texture->pixels().data(), draw.texture->width() * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
        const SDL_Color color{byte(draw.color.r), byte(draw.color.g), byte(draw.color.b), byte(draw.color.a)};
        // Our renderer hands SDL positions snapped to 1/16 of a pixel; the same is done here.
        std::array<Vec2, 4> corners = draw.Corners();
        for (Vec2& corner : corners) corner = {std::round(corner.x * 16) / 16, std::round(corner.y * 16) / 16};
        const SDL_Vertex vertices[4] = {{{corners[0].x, corners[0].y}, color, {0, 0}},
                                        {{corners[1].x, corners[1].y}, color, {1, 0}},
                                        {{corners[2].x, corners[2].y}, color, {1, 1}},
                                        {{corners[3].x, corners[3].y}, color, {0, 1}}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        SDL_Rect clip{};
        if (draw.clip) clip = {draw.clip->x, draw.clip->y, draw.clip->width, draw.clip->height};
        SDL_RenderSetClipRect(renderer, draw.clip ? &clip : nullptr);
        SDL_RenderGeometry(renderer, texture, vertices, 4, indices, 6);
        SDL_RenderFlush(renderer);
        if (texture) SDL_DestroyTexture(texture);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
}

// Sprites at their own size and translucent or turned fills are drawn straight into the offscreen
// target by blends of our own; the picture must be SDL's own to within one step of a channel where SDL rounds
// differently (in practice it matches to the bit).
TEST(SdlRenderer, SpritesAtTheirOwnSizeAndTranslucentOrTurnedFillsMatchSdlsOwnDrawing) {
    constexpr int kSize = 64;
    std::shared_ptr<Texture> backdrop = RandomTexture(kSize, kSize, true, 1);
    std::shared_ptr<Texture> sprite = RandomTexture(20, 14, false, 2);
    const PixelRect clip{8, 10, 30, 25};
    const Color background{0.2f, 0.4f, 0.6f, 1.0f};
    struct Case {
        const char* name;
        std::vector<Draw> draws;
    };
    const Case cases[] = {
        {"an opaque picture", {{backdrop.get(), 0, 0, kSize, kSize}}},
        {"a translucent sprite over it", {{backdrop.get(), 0, 0, kSize, kSize}, {sprite.get(), 5, 7, 20, 14}}},
        {"tinted and faded, at half pixels",
         {{backdrop.get(), 0, 0, kSize, kSize}, {sprite.get(), 30.5f, 20.25f, 20, 14, Color(0.8f, 0.2f, 1, 0.6f)}}},
        {"over the target's edges and clipped",
         {{backdrop.get(), 0, 0, kSize, kSize},
          {sprite.get(), -5, 50, 20, 14},
          {sprite.get(), 50, -3, 20, 14, Color(1, 1, 1, 0.5f)},
          {sprite.get(), 20, 25, 20, 14, Color::White(), &clip}}},
        {"translucent fills, whole and clipped",
         {{backdrop.get(), 0, 0, kSize, kSize},
          {nullptr, 0, 0, kSize, kSize, Color(0, 0, 1, 0.5f)},
          {nullptr, 4, 6, 40, 30, Color(1, 0.6f, 0.2f, 0.3f), &clip},
          {nullptr, 50, 50, 30, 30, Color(0.1f, 0.9f, 0.3f, 0.9f)}}},
        {"turned fills, translucent, opaque and clipped",
         {{backdrop.get(), 0, 0, kSize, kSize},
          {nullptr, 10, 12, 30, 20, Color(1, 0.2f, 0.4f, 0.45f), nullptr, 0.6f},
          {nullptr, 40, 40, 16, 16, Color(0.3f, 0.5f, 0.7f, 1), nullptr, -1.1f},
          {nullptr, 0, 20, 40, 40, Color(0, 1, 0, 0.7f), &clip, 2.0f},
          {nullptr, -10, 30, 25, 12, Color(0.5f, 0, 1, 0.5f), nullptr, 0.75f},
          {nullptr, 55, -6, 20, 20, Color(1, 1, 0, 0.25f), nullptr, 0.3f}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<SdlRenderer> renderer = Target();
        ASSERT_TRUE(renderer);
        renderer->Clear(background);
        for (const Draw& draw : c.draws) {
            renderer->SetClipRect(draw.clip);
            const std::array<Vec2, 4> turned = draw.Corners();
            const Vec2 corners[4] = {turned[0], turned[1], turned[2], turned[3]};
            renderer->DrawQuad(draw.texture, corners, draw.color);
        }
        renderer->SetClipRect(nullptr);
        std::shared_ptr<Texture> ours = renderer->ReadPixels();
        ASSERT_TRUE(ours) << c.name;
        const std::vector<std::uint8_t> sdls = DrawnBySdl(kSize, background, c.draws);
        int largest = 0;
        for (std::size_t i = 0; i < sdls.size(); ++i)
            largest = std::max(largest, std::abs(ours->pixels()[i] - sdls[i]));
        EXPECT_LE(largest, 1) << c.name;
    }
}

}  // namespace
}  // namespace engine::sdl
