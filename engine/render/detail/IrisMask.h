#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Basis.h"

namespace engine {
class Renderer;
}

namespace engine::detail {

/// Draws the "IrisMask" shader: `rect` (in the graphic's local space, which `toPixels` maps to output
/// pixels) filled with `color` except for a round opening centred on the local origin (the pivot,
/// clamped into the rect). `openness` 0 leaves no opening, 1 an opening reaching the farthest corner,
/// so nothing is drawn. Built as triangles between the circle and the rect's edges, so it needs no
/// clipping and works for rotated rects.
void DrawIrisMask(Renderer& renderer, const Basis& toPixels, const Rect& rect, float openness, Color color);

}  // namespace engine::detail
