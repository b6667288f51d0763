/*
 * Maps a local rectangle's corners to pixels and draws them as one quad.
 */
#include "engine/ui/detail/UiQuad.h"

#include "engine/render/Renderer.h"

namespace engine::detail {

void DrawLocalQuad(Renderer& renderer, const Basis& toPixels, const Rect& local, const Texture* texture, Color color,
                   const Rect& uv) {
    const float x0 = local.x;
    const float x1 = local.x + local.width;
    const float y0 = local.y;
    const float y1 = local.y + local.height;
    // Clockwise from the top left: {10, 20, 30, 40} gives (10, 60), (40, 60), (40, 20), (10, 20)
    // before mapping.
    const Vec2 corners[4] = {toPixels.Apply({x0, y1}), toPixels.Apply({x1, y1}), toPixels.Apply({x1, y0}),
                             toPixels.Apply({x0, y0})};
    renderer.DrawQuad(texture, corners, color, uv);
}

}  // namespace engine::detail
