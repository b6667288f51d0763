#pragma once

#include "engine/core/Math.h"
#include "engine/render/Drawable.h"

#include <memory>

namespace engine {

class Sprite;

/// Draws a sprite at its transform: the sprite's pivot sits on the transform's position, its size is
/// the sprite's size in world units times the transform's scale, and it turns with the transform.
/// Scene settings: sprite, color, flipX, flipY, sortingOrder (and enabled).
class SpriteRenderer : public Drawable {
public:
    std::shared_ptr<const Sprite> sprite;
    /// Mirror the picture about the pivot, left to right / top to bottom.
    bool flipX = false;
    bool flipY = false;

    /// The tint multiplied into the sprite's pixels; its alpha fades the sprite.
    Color color() const { return color_; }
    void SetColor(Color color) { color_ = color; }

    /// The world-space box around the drawn sprite (empty at the position when there is no sprite).
    Rect bounds() const;

    void Draw(const RenderView& view, Renderer& renderer) override;
    static void Describe(Fields<SpriteRenderer>& fields);

private:
    /// The four world corners in the order top-left, top-right, bottom-right, bottom-left of the art.
    void WorldCorners(Vec2 (&corners)[4]) const;

    Color color_ = Color::White();
};

}  // namespace engine
