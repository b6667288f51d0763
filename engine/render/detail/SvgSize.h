#pragma once

#include <optional>
#include <string_view>

namespace engine::detail {

/// A picture's size in whole pixels.
struct SvgPixelSize {
    int width = 0;
    int height = 0;
};

/// The size SDL_image rasterises an SVG document at, read from its root `<svg>` element without
/// parsing the drawing: its `width` and `height` attributes when both are plain whole numbers of pixels
/// ("60" or "60px", 1 to 16384). nullopt for anything else (other units, fractions, a size only in the
/// viewBox, a second `<svg>` element, comments or other markup before the root): only the rasteriser
/// itself knows those sizes.
std::optional<SvgPixelSize> ReadSvgPixelSize(std::string_view document);

}  // namespace engine::detail
