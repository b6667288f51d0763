/*
 * Stores a tile's pixels and draws them through a per-row index of runs, so alpha is examined once
 * rather than at each draw. Reset sizes the buffers and leaves an index without runs, the caller
 * writes pixels through row(), FindRuns rebuilds the index, and Draw reads both. Pixels changed
 * later are still drawn by the old runs until FindRuns is called again.
 */
#include "engine/platform/sdl/detail/TilePixels.h"

#include "engine/platform/sdl/detail/PixelBlend.h"

#include <algorithm>
#include <cstring>

namespace engine::sdl::detail {

void TilePixels::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4u, 0);
    runs_.clear();
    // One entry more than there are rows, so the last row has an end too; all zeros make each
    // row's range empty.
    rowRuns_.assign(static_cast<std::size_t>(height_) + 1u, 0);
    empty_ = true;
    opaque_ = false;
}

void TilePixels::FindRuns() {
    runs_.clear();
    empty_ = true;
    // A tile without pixels counts as empty, not opaque.
    opaque_ = width_ > 0 && height_ > 0;
    for (int y = 0; y < height_; ++y) {
        rowRuns_[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(runs_.size());
        const std::uint8_t* pixel = row(y);
        int x = 0;
        while (x < width_) {
            const std::uint8_t alpha = pixel[x * 4 + 3];
            if (alpha == 0) {
                opaque_ = false;
                ++x;
                continue;
            }
            const bool solid = alpha == 255;
            int end = x + 1;
            while (end < width_ && pixel[end * 4 + 3] != 0 && (pixel[end * 4 + 3] == 255) == solid) ++end;
            // Both numbers are kept in 16 bits, so a tile may be at most 65535 pixels wide.
            runs_.push_back({static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(end - x), solid});
            empty_ = false;
            opaque_ = opaque_ && solid;
            x = end;
        }
    }
    rowRuns_[static_cast<std::size_t>(height_)] = static_cast<std::uint32_t>(runs_.size());
}

void TilePixels::Draw(std::uint8_t* target, int pitch, int x, int y, const PixelRect& visible) const {
    const int fromY = std::max(y, visible.y);
    const int toY = std::min(y + height_, visible.y + visible.height);
    const int fromX = std::max(x, visible.x);
    const int toX = std::min(x + width_, visible.x + visible.width);
    if (fromX >= toX || fromY >= toY) return;
    for (int ty = fromY; ty < toY; ++ty) {
        const int sourceRow = ty - y;
        const std::uint8_t* source = row(sourceRow);
        std::uint8_t* out = target + static_cast<std::ptrdiff_t>(ty) * pitch;
        const std::uint32_t end = rowRuns_[static_cast<std::size_t>(sourceRow) + 1u];
        for (std::uint32_t i = rowRuns_[static_cast<std::size_t>(sourceRow)]; i < end; ++i) {
            const Run& run = runs_[i];
            // Clips in target coordinates: with x = -3 and fromX = 0, a run of 4 pixels from
            // column 2 spans -1 to 3, is cut to 0 to 3, and is read from tile column 3.
            const int from = std::max(x + run.from, fromX);
            const int to = std::min(x + run.from + run.count, toX);
            if (from >= to) continue;
            const std::uint8_t* in = source + static_cast<std::size_t>(from - x) * 4u;
            if (run.opaque) {
                std::memcpy(out + from * 4, in, static_cast<std::size_t>(to - from) * 4u);
            } else {
                BlendPixels(out + from * 4, in, to - from);
            }
        }
    }
}

}  // namespace engine::sdl::detail
