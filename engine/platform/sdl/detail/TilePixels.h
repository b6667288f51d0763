#pragma once

#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine::sdl::detail {

/// The straight-alpha RGBA pixels of one tile of a stretched picture, and for each row the runs of
/// pixels that are not wholly clear, each marked opaque or not, found once when the tile is made. A
/// tile is drawn by copying its opaque runs, blending the others and skipping the clear pixels between
/// them. Buffers are kept when a tile is made again, so a reused tile allocates nothing.
class TilePixels {
public:
    /// Makes the tile `width` x `height` pixels, all clear; its runs are those of `FindRuns` afterwards.
    void Reset(int width, int height);
    std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4u; }
    const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 4u; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// Finds the runs of the pixels as they are now; call after writing them.
    void FindRuns();
    bool empty() const { return empty_; }
    bool opaque() const { return opaque_; }

    /// Draws the tile with its top-left corner at (`x`, `y`) of a target of RGBA rows `pitch` bytes
    /// apart, blended as SDL blits a blending surface, limited to `visible` (which must lie inside the
    /// target).
    void Draw(std::uint8_t* target, int pitch, int x, int y, const PixelRect& visible) const;

private:
    struct Run {
        std::uint16_t from = 0;
        std::uint16_t count = 0;
        bool opaque = false;
    };
    int width_ = 0;
    int height_ = 0;
    bool empty_ = true;
    bool opaque_ = false;
    std::vector<std::uint8_t> pixels_;
    std::vector<Run> runs_;
    std::vector<std::uint32_t> rowRuns_;  // row y's runs are runs_[rowRuns_[y] .. rowRuns_[y + 1])
};

}  // namespace engine::sdl::detail
