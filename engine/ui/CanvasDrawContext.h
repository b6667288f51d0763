#pragma once

#include "engine/render/RenderView.h"
#include "engine/render/detail/Basis.h"

namespace engine {

class Canvas;
class Transform;

/// What a UI graphic draws with: the canvas's map to output pixels and the fade of the canvas groups
/// above it. Made by the UI system for each canvas each frame.
struct CanvasDrawContext {
    const Canvas* canvas = nullptr;
    /// Canvas-space points (the canvas transform's local space) to output pixels.
    RenderView view;
    /// The canvas transform's local-to-world map.
    detail::Basis canvasBasis;
    /// The product of the alphas of the canvas groups above the graphic.
    float alpha = 1.0f;

    /// The map from a UI object's local space to output pixels.
    detail::Basis PixelBasis(const Transform& element) const;
    /// Output pixels per canvas unit: text is rasterised at its font size times this.
    float pixelsPerUnit() const { return view.scaleY; }
};

}  // namespace engine
