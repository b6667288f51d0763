#include "engine/platform/sdl/detail/PixelBlend.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl::detail {
namespace {

/// x / 255 rounded down, exact for every x up to 255 * 255, in operations that vectorise (no division).
constexpr unsigned DivideBy255(unsigned x) { return (x + 1u + (x >> 8)) >> 8; }

}  // namespace

void BlendPixels(std::uint8_t* target, const std::uint8_t* source, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, each channel in a 16-bit lane: the same arithmetic as the loop below (SDL
    // computes it the same way, in lanes), with clear and opaque pixels picked afterwards.
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xff000000u));
    const auto blendTwo = [&](__m128i from, __m128i to) {
        // Each pixel's alpha in its four lanes; the alpha lane itself is multiplied by 255.
        __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(from, 0xff), 0xff);
        const __m128i keep = _mm_sub_epi16(full, alpha);
        alpha = _mm_or_si128(_mm_andnot_si128(alphaLanes, alpha), _mm_and_si128(alphaLanes, full));
        return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(from, alpha), 8),
                             _mm_srli_epi16(_mm_mullo_epi16(to, keep), 8));
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i from = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i * 4));
        const __m128i to = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i * 4));
        const __m128i low = blendTwo(_mm_unpacklo_epi8(from, zero), _mm_unpacklo_epi8(to, zero));
        const __m128i high = blendTwo(_mm_unpackhi_epi8(from, zero), _mm_unpackhi_epi8(to, zero));
        const __m128i mixed = _mm_packus_epi16(low, high);
        const __m128i alpha = _mm_and_si128(from, alphaBytes);
        const __m128i clear = _mm_cmpeq_epi32(alpha, zero);
        const __m128i opaque = _mm_cmpeq_epi32(alpha, alphaBytes);
        __m128i result = _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed);
        result = _mm_or_si128(result, _mm_and_si128(clear, to));
        result = _mm_or_si128(result, _mm_and_si128(opaque, from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i * 4), result);
    }
#endif
    for (; i < count; ++i) {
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
