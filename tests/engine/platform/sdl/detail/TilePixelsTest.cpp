#include "engine/platform/sdl/detail/TilePixels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace engine::sdl::detail {
namespace {

constexpr int kTargetWidth = 96;
constexpr int kTargetHeight = 80;

/// A tile of `width` x `height` whose rows hold runs of clear, opaque and translucent pixels of random
/// lengths, so runs start and end everywhere, also at the tile's edges.
void FillWithRuns(TilePixels& tile, int width, int height, std::mt19937& random) {
    tile.Reset(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = tile.row(y);
        int x = 0;
        while (x < width) {
            const int kind = static_cast<int>(random() % 3);
            const int length = 1 + static_cast<int>(random() % 9);
            for (int i = 0; i < length && x < width; ++i, ++x) {
                for (int channel = 0; channel < 3; ++channel)
                    row[x * 4 + channel] = static_cast<std::uint8_t>(random());
                row[x * 4 + 3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<std::uint8_t>(1 + random() % 254);
            }
        }
    }
    tile.FindRuns();
}

std::vector<std::uint8_t> RandomTarget(std::mt19937& random) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kTargetWidth) * kTargetHeight * 4u);
    for (std::uint8_t& byte : pixels) byte = static_cast<std::uint8_t>(random());
    return pixels;
}

// The tile drawn by its runs against SDL blitting the same pixels as a blending surface, placed inside,
// across the edges of and outside the visible part of the target.
TEST(TilePixels, DrawsAsSdlBlitsTheSamePixels) {
    struct Case {
        const char* name;
        int width, height;
        int x, y;
        PixelRect visible;
    };
    const Case cases[] = {
        {"inside", 40, 30, 10, 12, {0, 0, kTargetWidth, kTargetHeight}},
        {"over the left and top edges", 40, 30, -13, -7, {0, 0, kTargetWidth, kTargetHeight}},
        {"over the right and bottom edges", 40, 30, 70, 60, {0, 0, kTargetWidth, kTargetHeight}},
        {"cut by a clip rectangle", 50, 50, 5, 5, {20, 17, 23, 19}},
        {"outside the clip rectangle", 20, 20, 60, 50, {0, 0, 30, 30}},
        {"one pixel", 1, 1, 3, 4, {0, 0, kTargetWidth, kTargetHeight}},
    };
    std::mt19937 random(5);
    for (const Case& c : cases) {
        TilePixels tile;
        FillWithRuns(tile, c.width, c.height, random);
        std::vector<std::uint8_t> ours = RandomTarget(random);
        std::vector<std::uint8_t> sdls = ours;
        tile.Draw(ours.data(), kTargetWidth * 4, c.x, c.y, c.visible);

        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(tile.row(0)), c.width,
                                                               c.height, 32, c.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kTargetWidth, kTargetHeight, 32,
                                                             kTargetWidth * 4, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(from && to) << SDL_GetError();
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        const SDL_Rect clip{c.visible.x, c.visible.y, c.visible.width, c.visible.height};
        SDL_SetClipRect(to, &clip);
        SDL_Rect place{c.x, c.y, c.width, c.height};
        ASSERT_EQ(SDL_BlitSurface(from, nullptr, to, &place), 0) << SDL_GetError();
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        int largest = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) largest = std::max(largest, std::abs(ours[i] - sdls[i]));
        EXPECT_EQ(largest, 0) << c.name;
    }
}

TEST(TilePixels, KnowsWhetherItIsClearOpaqueOrMixed) {
    TilePixels tile;
    tile.Reset(3, 2);
    tile.FindRuns();
    EXPECT_TRUE(tile.empty());
    EXPECT_FALSE(tile.opaque());
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) tile.row(y)[x * 4 + 3] = 255;
    }
    tile.FindRuns();
    EXPECT_FALSE(tile.empty());
    EXPECT_TRUE(tile.opaque());
    tile.row(1)[2 * 4 + 3] = 0;  // one clear pixel
    tile.FindRuns();
    EXPECT_FALSE(tile.empty());
    EXPECT_FALSE(tile.opaque());
    // Made again at another size, nothing of the old pixels is left.
    tile.Reset(2, 2);
    tile.FindRuns();
    EXPECT_TRUE(tile.empty());
}

}  // namespace
}  // namespace engine::sdl::detail
