/*
 * Converts a surface to one fixed byte order, then copies it row by row into a tightly packed
 * vector.
 */
#include "engine/render/detail/SurfacePixels.h"

#include <SDL.h>

#include <cstring>

namespace engine::detail {

std::vector<std::uint8_t> CopySurfacePixels(SDL_Surface* surface, int& width, int& height) {
    width = 0;
    height = 0;
    if (!surface) return {};
    // RGBA32 names the byte order R, G, B, A whatever the machine's endianness.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!converted) return {};
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(converted->w) * static_cast<std::size_t>(converted->h) *
                                   4u);
    SDL_LockSurface(converted);
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    const std::size_t row = static_cast<std::size_t>(converted->w) * 4u;
    for (int y = 0; y < converted->h; ++y) {
        // SDL may pad its rows, so the source steps by pitch and the target by row: 3 pixels fill
        // 12 bytes even where the pitch is 16.
        std::memcpy(rgba.data() + static_cast<std::size_t>(y) * row,
                    source + static_cast<std::size_t>(y) * static_cast<std::size_t>(converted->pitch), row);
    }
    SDL_UnlockSurface(converted);
    // Set only once the copy is done, so a failed conversion leaves 0 x 0 beside the empty vector.
    width = converted->w;
    height = converted->h;
    SDL_FreeSurface(converted);
    return rgba;
}

}  // namespace engine::detail
