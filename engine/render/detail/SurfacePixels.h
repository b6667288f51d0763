#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine::detail {

/// The pixels of any SDL surface as straight-alpha RGBA bytes, top row first; sets the size (0 x 0 when
/// the surface cannot be converted). The surface stays owned by the caller.
std::vector<std::uint8_t> CopySurfacePixels(SDL_Surface* surface, int& width, int& height);

}  // namespace engine::detail
