#include "engine/platform/sdl/detail/PixelBlend.h"

#include <cstring>

namespace engine::sdl::detail {
namespace {

/// x / 255 rounded down, exact for every x up to 255 * 255, in operations that vectorise (no division).
constexpr unsigned DivideBy255(unsigned x) { return (x + 1u + (x >> 8)) >> 8; }

}  // namespace

void BlendPixels(std::uint8_t* target, const std::uint8_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* from = source + i * 4;
        const std::uint32_t alpha = from[3];
        if (alpha == 0) continue;
        std::uint8_t* to = target + i * 4;
        if (alpha == 255) {
            std::memcpy(to, from, 4);
            continue;
        }
        // SDL's x86 blend in its own rounding: each term is rounded down on its own, and the source
        // alpha counts as 255 / 256 of itself.
        const unsigned keep = 255u - alpha;
        for (int channel = 0; channel < 3; ++channel) {
            to[channel] = static_cast<std::uint8_t>((from[channel] * alpha >> 8) + (to[channel] * keep >> 8));
        }
        to[3] = static_cast<std::uint8_t>((alpha * 255u >> 8) + (to[3] * keep >> 8));
    }
}

void BlendColorPixels(std::uint8_t* target, int count, Rgba color) {
    if (color.a == 0) return;
    const std::uint8_t pixel[4] = {color.r, color.g, color.b, color.a};
    if (color.a == 255) {
        for (int i = 0; i < count; ++i) std::memcpy(target + i * 4, pixel, 4);
        return;
    }
    const unsigned alpha = color.a;
    const unsigned keep = 255u - alpha;
    const unsigned add[4] = {color.r * alpha >> 8, color.g * alpha >> 8, color.b * alpha >> 8, alpha * 255u >> 8};
    for (int i = 0; i < count; ++i) {
        std::uint8_t* to = target + i * 4;
        for (int channel = 0; channel < 4; ++channel) {
            to[channel] = static_cast<std::uint8_t>(add[channel] + (to[channel] * keep >> 8));
        }
    }
}

void BlendTintedPixels(std::uint8_t* target, const std::uint8_t* source, int count, Rgba tint) {
    const unsigned mod[4] = {tint.r, tint.g, tint.b, tint.a};
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* from = source + i * 4;
        const unsigned alpha = DivideBy255(from[3] * mod[3]);
        if (alpha == 0) continue;
        std::uint8_t* to = target + i * 4;
        // SDL's modulated blend: each step divides by 255 and rounds down.
        const unsigned keep = 255u - alpha;
        for (int channel = 0; channel < 3; ++channel) {
            unsigned value = DivideBy255(from[channel] * mod[channel]);
            if (alpha < 255u) value = DivideBy255(value * alpha);
            to[channel] = static_cast<std::uint8_t>(value + DivideBy255(keep * to[channel]));
        }
        to[3] = static_cast<std::uint8_t>(alpha + DivideBy255(keep * to[3]));
    }
}

void BlendFillPixels(std::uint8_t* target, int count, Rgba color) {
    // SDL premultiplies the colour once, then keeps (255 - a) / 255 of each target channel.
    const unsigned keep = 255u - color.a;
    const std::uint16_t add[4] = {static_cast<std::uint16_t>(DivideBy255(color.r * color.a)),
                                  static_cast<std::uint16_t>(DivideBy255(color.g * color.a)),
                                  static_cast<std::uint16_t>(DivideBy255(color.b * color.a)), color.a};
    for (int i = 0; i < count; ++i) {
        std::uint8_t* to = target + i * 4;
        for (int channel = 0; channel < 4; ++channel) {
            to[channel] = static_cast<std::uint8_t>(DivideBy255(keep * to[channel]) + add[channel]);
        }
    }
}

}  // namespace engine::sdl::detail
