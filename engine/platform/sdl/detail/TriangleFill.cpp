#include "engine/platform/sdl/detail/TriangleFill.h"

#include <algorithm>
#include <cstdint>

namespace engine::sdl::detail {
namespace {

// SDL works in half pixels so that pixel centres fall on whole numbers.
constexpr int kHalf = 1;

std::int64_t Cross(TrianglePoint a, TrianglePoint b, std::int64_t x, std::int64_t y) {
    return static_cast<std::int64_t>(b.x - a.x) * (y - a.y) - static_cast<std::int64_t>(b.y - a.y) * (x - a.x);
}

/// Whether the edge from `a` to `b` is a top or left edge, whose pixels exactly on it are drawn.
bool TopLeft(TrianglePoint a, TrianglePoint b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

}  // namespace

void FillTriangle(std::uint8_t* pixels, int pitch, const PixelRect& visible, TrianglePoint a, TrianglePoint b,
                  TrianglePoint c, Rgba color) {
    if (color.a == 0) return;
    const auto half = [](TrianglePoint p) { return TrianglePoint{p.x << kHalf, p.y << kHalf}; };
    a = half(a);
    b = half(b);
    c = half(c);
    std::int64_t area = Cross(a, b, c.x, c.y);
    if (area == 0) return;
    const bool clockwise = area > 0;
    const int minX = std::min({a.x, b.x, c.x});
    const int minY = std::min({a.y, b.y, c.y});
    const int maxX = std::max({a.x, b.x, c.x});
    const int maxY = std::max({a.y, b.y, c.y});
    // The bounding rectangle in whole pixels, as SDL takes it, within the visible part.
    const int boundX = minX >> kHalf;
    const int boundY = minY >> kHalf;
    const int fromX = std::max(boundX, visible.x);
    const int fromY = std::max(boundY, visible.y);
    const int toX = std::min(boundX + ((maxX - minX) >> kHalf), visible.x + visible.width);
    const int toY = std::min(boundY + ((maxY - minY) >> kHalf), visible.y + visible.height);
    if (fromX >= toX || fromY >= toY) return;
    const int sign = clockwise ? 1 : -1;
    // Each edge function grows by a fixed step per pixel across and down.
    const std::int64_t step0X = static_cast<std::int64_t>(b.y - c.y) * sign << kHalf;
    const std::int64_t step1X = static_cast<std::int64_t>(c.y - a.y) * sign << kHalf;
    const std::int64_t step2X = static_cast<std::int64_t>(a.y - b.y) * sign << kHalf;
    const std::int64_t step0Y = static_cast<std::int64_t>(c.x - b.x) * sign << kHalf;
    const std::int64_t step1Y = static_cast<std::int64_t>(a.x - c.x) * sign << kHalf;
    const std::int64_t step2Y = static_cast<std::int64_t>(b.x - a.x) * sign << kHalf;
    const std::int64_t centreX = (static_cast<std::int64_t>(fromX) << kHalf) + 1;
    const std::int64_t centreY = (static_cast<std::int64_t>(fromY) << kHalf) + 1;
    std::int64_t row0 = Cross(b, c, centreX, centreY) * sign;
    std::int64_t row1 = Cross(c, a, centreX, centreY) * sign;
    std::int64_t row2 = Cross(a, b, centreX, centreY) * sign;
    const std::int64_t bias0 = TopLeft(b, c, clockwise) ? 0 : -1;
    const std::int64_t bias1 = TopLeft(c, a, clockwise) ? 0 : -1;
    const std::int64_t bias2 = TopLeft(a, b, clockwise) ? 0 : -1;
    for (int y = fromY; y < toY; ++y, row0 += step0Y, row1 += step1Y, row2 += step2Y) {
        std::int64_t w0 = row0;
        std::int64_t w1 = row1;
        std::int64_t w2 = row2;
        // The triangle is convex: its pixels on a row are one run.
        int first = -1;
        int last = -1;
        for (int x = fromX; x < toX; ++x, w0 += step0X, w1 += step1X, w2 += step2X) {
            if (w0 + bias0 >= 0 && w1 + bias1 >= 0 && w2 + bias2 >= 0) {
                if (first < 0) first = x;
                last = x;
            } else if (first >= 0) {
                break;
            }
        }
        if (first >= 0)
            BlendColorPixels(pixels + static_cast<std::ptrdiff_t>(y) * pitch + first * 4, last - first + 1, color);
    }
}

}  // namespace engine::sdl::detail
