/*
 * Builds quads and filled rectangles on top of the backend's DrawGeometry, so a backend implements
 * only that one drawing call.
 */
#include "engine/render/Renderer.h"

namespace engine {

void Renderer::DrawQuad(const Texture* texture, const Vec2 (&corners)[4], Color color, const Rect& uv) {
    const Vertex vertices[4] = {
        {corners[0], color, {uv.x, uv.y}},
        {corners[1], color, {uv.x + uv.width, uv.y}},
        {corners[2], color, {uv.x + uv.width, uv.y + uv.height}},
        {corners[3], color, {uv.x, uv.y + uv.height}},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, vertices, kIndices);
}

void Renderer::FillRect(const PixelRect& rect, Color color) {
    const float x0 = static_cast<float>(rect.x);
    const float y0 = static_cast<float>(rect.y);
    const float x1 = x0 + static_cast<float>(rect.width);
    const float y1 = y0 + static_cast<float>(rect.height);
    const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // With a null texture the vertex colours are the fill, and the default uv has no effect.
    DrawQuad(nullptr, corners, color);
}

}  // namespace engine
