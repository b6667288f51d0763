/*
 * Places a sprite in the world as a quad and draws it tinted. WorldCorners does the placement for
 * both bounds and Draw, so the reported box and the picture agree; it dereferences the sprite, and
 * both callers check for null first.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/detail/Basis.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(SpriteRenderer)

void SpriteRenderer::Describe(Fields<SpriteRenderer>& fields) {
    fields.Setting("sprite", &SpriteRenderer::sprite)
        .Setting("color", &SpriteRenderer::color_)
        .Setting("flipX", &SpriteRenderer::flipX)
        .Setting("flipY", &SpriteRenderer::flipY);
    DescribeDrawable(fields);
}

void SpriteRenderer::WorldCorners(Vec2 (&corners)[4]) const {
    const detail::Basis basis = detail::Basis::Of(transform());
    const Vec2 size = sprite->size();
    const Vec2 pivot = sprite->pivot();
    // A flip mirrors about the pivot, so the local box is mirrored rather than the texture coordinates.
    const float fx = flipX ? -1.0f : 1.0f;
    const float fy = flipY ? -1.0f : 1.0f;
    // With pivot.x 0.25 and width 2 the box runs from -0.5 to 1.5; flipped, left becomes 0.5 and
    // right -1.5, with the pivot still at 0.
    const float left = -pivot.x * size.x * fx;
    const float right = (1.0f - pivot.x) * size.x * fx;
    const float bottom = -pivot.y * size.y * fy;
    const float top = (1.0f - pivot.y) * size.y * fy;
    // The order top-left, top-right, bottom-right, bottom-left is the one DrawQuad pairs with its
    // texture coordinates.
    corners[0] = basis.Apply({left, top});
    corners[1] = basis.Apply({right, top});
    corners[2] = basis.Apply({right, bottom});
    corners[3] = basis.Apply({left, bottom});
}

Rect SpriteRenderer::bounds() const {
    // Without a sprite the bounds are an empty box at the transform's position.
    if (!sprite) {
        const Vec3 at = transform().position();
        return {at.x, at.y, 0.0f, 0.0f};
    }
    Vec2 corners[4];
    WorldCorners(corners);
    Vec2 min = corners[0];
    Vec2 max = corners[0];
    for (const Vec2& corner : corners) {
        min = {std::min(min.x, corner.x), std::min(min.y, corner.y)};
        max = {std::max(max.x, corner.x), std::max(max.y, corner.y)};
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

void SpriteRenderer::Draw(const RenderView& view, Renderer& renderer) {
    if (!sprite || !sprite->texture() || color_.a <= 0.0f) return;
    Vec2 world[4];
    WorldCorners(world);
    Vec2 pixels[4];
    // Starts inverted, so the first corner replaces both extremes.
    Vec2 min{1.0e30f, 1.0e30f};
    Vec2 max{-1.0e30f, -1.0e30f};
    for (int i = 0; i < 4; ++i) {
        pixels[i] = view.ToPixels(world[i]);
        min = {std::min(min.x, pixels[i].x), std::min(min.y, pixels[i].y)};
        max = {std::max(max.x, pixels[i].x), std::max(max.y, pixels[i].y)};
    }
    // Tested on the pixel box around all four corners, so a rotated quad may pass although only
    // its box touches the clip.
    if (!view.Overlaps(min, max)) return;
    renderer.DrawQuad(sprite->texture().get(), pixels, color_, sprite->uv());
}

}  // namespace engine
