#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;

/// How the coordinates of one camera's world (or one canvas) map to output pixels: x grows right,
/// y grows up in the view and down in the output. Made for each frame by the render and UI systems.
struct RenderView {
    /// The output pixel of the view's point (0, 0).
    Vec2 origin;
    /// Output pixels per view unit along x and y.
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    /// Where the view may draw, in output pixels.
    PixelRect clip;

    Vec2 ToPixels(Vec2 point) const { return {origin.x + point.x * scaleX, origin.y - point.y * scaleY}; }
    Vec2 ToPixels(Vec3 point) const { return ToPixels(point.xy()); }
    /// False when the pixel box (min/max corners) lies wholly outside the clip rectangle.
    bool Overlaps(Vec2 min, Vec2 max) const;

    /// The view of a camera's world on a target of `output` pixels (which may differ from `Screen`'s
    /// size: screen pixels are stretched onto it).
    static RenderView ForCamera(const Camera& camera, PixelSize output);
    /// A rectangle in screen pixels (bottom-left origin) as output pixels (top-left origin).
    static PixelRect ScreenToOutput(const Rect& screen, PixelSize output);
};

}  // namespace engine
