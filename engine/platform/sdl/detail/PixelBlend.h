#pragma once

#include <cstdint>

namespace engine::sdl::detail {

// Rows of 32-bit pixels whose bytes are R, G, B, A (straight alpha), blended as SDL 2's software
// renderer blends them, so pictures drawn here match what SDL would have drawn to within one step of a
// channel: SDL rounds some of these in packed integer arithmetic of its own.

/// One colour, bytes R, G, B, A.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
};

/// Blends `count` straight-alpha `source` pixels over `target` as SDL blits a blending surface onto
/// another of the same format: a clear source pixel leaves the target as it is, an opaque one replaces
/// it, the others mix by the source alpha; the target's alpha becomes a + dstA * (1 - a).
void BlendPixels(std::uint8_t* target, const std::uint8_t* source, int count);

/// As `BlendPixels` with every source pixel `color`.
void BlendColorPixels(std::uint8_t* target, int count, Rgba color);

/// As `BlendPixels` with every source channel first multiplied by `tint` / 255 (SDL's colour and alpha
/// modulation).
void BlendTintedPixels(std::uint8_t* target, const std::uint8_t* source, int count, Rgba tint);

/// Blends one colour over `count` target pixels as SDL's blending rectangle fill does.
void BlendFillPixels(std::uint8_t* target, int count, Rgba color);

}  // namespace engine::sdl::detail
