#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>

namespace engine {

class RectTransform;

/// The root of a UI tree, drawn over the world into the main camera's viewport (the whole screen when
/// there is no camera), with the viewport's edges rounded to the whole pixels the camera draws into. Its children are
/// laid out in canvas units against a reference resolution:
///
///     scale = 2 ^ lerp(log2(viewport width / reference width),
///                      log2(viewport height / reference height), matchWidthOrHeight)
///
/// so with the default 1080 x 1920 reference and a 9:16 viewport one canvas unit is one reference pixel
/// whatever the window size, and (-800, -670) is where it is on a 1080 x 1920 screen. Off 9:16, 0.5
/// splits the difference between matching the width (0) and the height (1). The canvas's own rect is
/// the viewport in canvas units, centred on its transform's origin.
///
/// Canvases draw in increasing `sortingOrder` (then creation order); a higher one also wins the
/// pointer. A canvas under another canvas is part of that one. The object keeps a `RectTransform`
/// (one is added when missing).
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.5f;

    Canvas();

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The screen pixels the canvas draws into (bottom-left origin): the main camera's viewport with its
    /// edges rounded to whole pixels.
    Rect pixelRect() const;
    /// The canvas's size in canvas units.
    Vec2 size() const;
    bool isRootCanvas() const;

    /// A screen point as a point in the canvas transform's local space (canvas units, origin at the
    /// centre of the viewport), and back.
    Vec2 ScreenToCanvasPoint(Vec2 screen) const;
    Vec2 CanvasToScreenPoint(Vec2 canvasPoint) const;
    /// Where a UI object's local point shows on the screen, in screen pixels.
    Vec2 LocalToScreenPoint(const Transform& element, Vec2 local) const;

    std::uint64_t serial() const { return serial_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Canvas>& fields);

private:
    /// The viewport and scale, worked out afresh or as worked out earlier in the UI walk now open (see
    /// `detail::LayoutPass`).
    struct Metrics {
        Rect pixelRect;
        float scale = 1.0f;
    };
    const Metrics& CurrentMetrics() const;

    std::uint64_t serial_;
    mutable Metrics metrics_;
    mutable std::uint64_t metricsPass_ = 0;
    mutable bool isRoot_ = true;
    mutable std::uint64_t rootEpoch_ = 0;
};

}  // namespace engine
