#include "engine/platform/sdl/detail/TriangleFill.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace engine::sdl::detail {
namespace {

constexpr int kSize = 48;

// Random triangles of both windings, some reaching past the target and some cut by a clip rectangle,
// against SDL's software renderer drawing them at the same whole-pixel corners: the same pixels must be
// covered and blended alike.
TEST(TriangleFill, CoversAndBlendsThePixelsSdlsTrianglesDo) {
    std::mt19937 random(11);
    const auto coordinate = [&random] { return static_cast<int>(random() % (kSize + 20)) - 10; };
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::uint8_t> ours(static_cast<std::size_t>(kSize) * kSize * 4u);
        for (std::uint8_t& byte : ours) byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> sdls = ours;
        const TrianglePoint corners[3] = {
            {coordinate(), coordinate()}, {coordinate(), coordinate()}, {coordinate(), coordinate()}};
        const Rgba color{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                         static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(i % 3 == 0 ? 255 : random())};
        const PixelRect visible = i % 4 == 0 ? PixelRect{5, 9, 30, 20} : PixelRect{0, 0, kSize, kSize};

        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(sdls.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_TRUE(renderer) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const SDL_Rect clip{visible.x, visible.y, visible.width, visible.height};
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_Vertex vertices[3];
        for (int k = 0; k < 3; ++k) {
            vertices[k] = {{static_cast<float>(corners[k].x), static_cast<float>(corners[k].y)},
                           {color.r, color.g, color.b, color.a},
                           {0, 0}};
        }
        SDL_RenderGeometry(renderer, nullptr, vertices, 3, nullptr, 0);
        SDL_RenderPresent(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);

        const std::vector<std::uint8_t> before = ours;
        FillTriangle(ours.data(), kSize * 4, visible, corners[0], corners[1], corners[2], color);
        if (ours != before) ++drawn;
        ASSERT_EQ(ours, sdls) << "triangle " << i << ": (" << corners[0].x << ", " << corners[0].y << ") ("
                              << corners[1].x << ", " << corners[1].y << ") (" << corners[2].x << ", " << corners[2].y
                              << ")";
    }
    // Most of them reach the target: the comparison is not one of untouched pictures.
    EXPECT_GT(drawn, 150);
}

}  // namespace
}  // namespace engine::sdl::detail
