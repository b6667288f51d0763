#pragma once

#include "engine/platform/sdl/detail/PixelBlend.h"
#include "engine/render/Renderer.h"

#include <cstdint>

namespace engine::sdl::detail {

/// A triangle corner in whole pixels, as SDL's software renderer keeps it (the position truncated).
struct TrianglePoint {
    int x = 0;
    int y = 0;
};

/// Blends a triangle of one colour into RGBA rows `pitch` bytes apart, covering exactly the pixels SDL
/// 2's software renderer covers (pixel centres inside, edges shared by two triangles given to one of
/// them by its top-left rule) and blending them as it does (a surface of the colour blitted over the
/// target), limited to `visible` (which must lie inside the target). A triangle of no area draws
/// nothing.
void FillTriangle(std::uint8_t* pixels, int pitch, const PixelRect& visible, TrianglePoint a, TrianglePoint b,
                  TrianglePoint c, Rgba color);

}  // namespace engine::sdl::detail
