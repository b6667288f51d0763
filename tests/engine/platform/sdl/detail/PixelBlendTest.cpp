/*
 * Compares the pixel blending routines byte for byte with what SDL produces from the same input.
 * Each test fills its pictures from fixed seeds or a single colour and copies the destination, so
 * that both sides start out equal. SDL draws into one copy through a surface wrapped around the
 * vector, and the routine under test works on the other. As SDL writes straight into the vector's
 * memory, the result can be read from it once the drawing is done and the surface is gone.
 */
#include "engine/platform/sdl/detail/PixelBlend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace engine::sdl::detail {
namespace {

// With 256 columns, the alpha x + y cut to a byte takes each of its 256 values once per row; a
// narrower picture would leave some out.
constexpr int kWidth = 256;
constexpr int kHeight = 64;

/// Random pixels, with every alpha from clear to opaque in each row so both ends and each mix occur.
std::vector<std::uint8_t> RandomPixels(std::uint32_t seed) {
    // The standard fixes the sequence mt19937 gives for a seed, so a failing picture comes back
    // the same on the next run.
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4u);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(random());
    for (int y = 0; y < kHeight; ++y) {
        // Alpha starts one higher in each row and wraps: row 0 runs from 0 to 255, and in row 10
        // column 250 gives 260, stored as 4.
        for (int x = 0; x < kWidth; ++x)
            pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4 + 3] = static_cast<std::uint8_t>(x + y);
    }
    return pixels;
}

// The surface borrows the vector's memory and SDL does not free it, so the vector must outlive the
// surface and keep its size. Rows follow each other without padding, at 256 * 4 = 1024 bytes.
SDL_Surface* SurfaceOf(std::vector<std::uint8_t>& pixels) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_RGBA32);
}

/// The largest difference of any channel between two pictures of the same size.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int largest = 0;
    // The bytes are promoted to int before the subtraction, so 3 - 5 is -2 and not a wrapped 254.
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

// Each blend against SDL's own result for the same pixels: the surface blit (plain and modulated) and
// the renderer's blending rectangle fill.
TEST(PixelBlend, BlendsAsSdlDoes) {
    struct Case {
        const char* name;
        bool tinted;
        Rgba tint;
        int tolerance;  // SDL's packed rounding is reproduced exactly; modulation rounds alike too
    };
    const Case cases[] = {
        {"plain", false, {255, 255, 255, 255}, 0},
        {"tinted and faded", true, {200, 90, 255, 128}, 0},
        {"tinted, opaque", true, {10, 250, 128, 255}, 0},
        {"white, half faded", true, {255, 255, 255, 127}, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> source = RandomPixels(1);
        std::vector<std::uint8_t> ours = RandomPixels(2);
        std::vector<std::uint8_t> sdls = ours;
        SDL_Surface* from = SurfaceOf(source);
        SDL_Surface* to = SurfaceOf(sdls);
        ASSERT_TRUE(from && to) << SDL_GetError();
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        if (c.tinted) {
            SDL_SetSurfaceColorMod(from, c.tint.r, c.tint.g, c.tint.b);
            SDL_SetSurfaceAlphaMod(from, c.tint.a);
        }
        ASSERT_EQ(SDL_BlitSurface(from, nullptr, to, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        // The routines get one row of 256 pixels per call, with the same byte offset into both
        // pictures.
        for (int y = 0; y < kHeight; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * kWidth * 4u;
            if (c.tinted) {
                BlendTintedPixels(ours.data() + row, source.data() + row, kWidth, c.tint);
            } else {
                BlendPixels(ours.data() + row, source.data() + row, kWidth);
            }
        }
        EXPECT_LE(LargestDifference(ours, sdls), c.tolerance) << c.name;
    }
}

// A colour blended over pixels as SDL blits a surface filled with it (how it draws blending triangles).
TEST(PixelBlend, BlendsAColourAsSdlBlitsASurfaceOfIt) {
    // Alphas 0, 1, 254 and 255 sit at the ends of the range, where a rounding shortcut would
    // differ first.
    for (const Rgba color : {Rgba{0, 0, 255, 128}, Rgba{17, 200, 99, 1}, Rgba{255, 255, 255, 254},
                             Rgba{90, 30, 60, 255}, Rgba{90, 30, 60, 0}}) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(kWidth) * kHeight * 4u);
        for (std::size_t i = 0; i < source.size(); i += 4) {
            source[i] = color.r;
            source[i + 1] = color.g;
            source[i + 2] = color.b;
            source[i + 3] = color.a;
        }
        std::vector<std::uint8_t> ours = RandomPixels(4);
        std::vector<std::uint8_t> sdls = ours;
        SDL_Surface* from = SurfaceOf(source);
        SDL_Surface* to = SurfaceOf(sdls);
        ASSERT_TRUE(from && to) << SDL_GetError();
        SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_BlitSurface(from, nullptr, to, nullptr), 0) << SDL_GetError();
        SDL_FreeSurface(from);
        SDL_FreeSurface(to);
        // One call covers the 16384 pixels of the picture, which works because no padding
        // separates the rows.
        BlendColorPixels(ours.data(), kWidth * kHeight, color);
        EXPECT_EQ(LargestDifference(ours, sdls), 0) << int(color.a);
    }
}

TEST(PixelBlend, FillsAsSdlsBlendingRectangleFill) {
    for (const Rgba color :
         {Rgba{0, 0, 255, 128}, Rgba{17, 200, 99, 1}, Rgba{255, 255, 255, 254}, Rgba{90, 30, 60, 77}}) {
        std::vector<std::uint8_t> ours = RandomPixels(3);
        std::vector<std::uint8_t> sdls = ours;
        SDL_Surface* to = SurfaceOf(sdls);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(to);
        ASSERT_TRUE(renderer) << SDL_GetError();
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        SDL_RenderFillRect(renderer, nullptr);
        // SDL may queue draw calls; presenting carries them out before the renderer is destroyed
        // and the pixels are compared.
        SDL_RenderPresent(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(to);
        BlendFillPixels(ours.data(), kWidth * kHeight, color);
        EXPECT_LE(LargestDifference(ours, sdls), 0) << int(color.a);
    }
}

}  // namespace
}  // namespace engine::sdl::detail
