#pragma once

#include "engine/core/Math.h"
#include "engine/render/detail/Basis.h"

namespace engine {
class Renderer;
class Texture;
}  // namespace engine

namespace engine::detail {

/// Draws the local rectangle `local` (x, y of its bottom-left corner) mapped by `toPixels`, showing the
/// region `uv` of `texture` (or a plain fill without one).
void DrawLocalQuad(Renderer& renderer, const Basis& toPixels, const Rect& local, const Texture* texture, Color color,
                   const Rect& uv = {0, 0, 1, 1});

}  // namespace engine::detail
