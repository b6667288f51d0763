/*
 * Maps between screen pixels and canvas units, and keeps the canvas registered with the UI system
 * while it is enabled. The size, scale and point conversions all draw on CurrentMetrics, which
 * derives the viewport and scale from the main camera or the screen and caches them for one layout
 * pass. The conversions place the canvas origin at the viewport centre. Whether the canvas is a
 * root is cached separately, against the structure epoch.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/StructureEpoch.h"
#include "engine/render/Camera.h"
#include "engine/render/detail/Serial.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/LayoutPass.h"

#include <cmath>

namespace engine {

ENGINE_COMPONENT(Canvas)

void Canvas::Describe(Fields<Canvas>& fields) {
    fields.Setting("sortingOrder", &Canvas::sortingOrder)
        .Setting("referenceResolution", &Canvas::referenceResolution)
        .Setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

Canvas::Canvas() : serial_(detail::NextCreationSerial()) {}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() { Runtime::Current().GetSystem<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable() {
    // The lookup may yield null, in which case there is no registration to undo.
    if (auto* system = Runtime::Current().FindSystem<UiSystem>()) system->RemoveCanvas(*this);
}

bool Canvas::isRootCanvas() const {
    // Asked for every canvas in every UI walk; the answer depends on the trees' shape alone.
    if (rootEpoch_ == detail::StructureEpoch()) return isRoot_;
    isRoot_ = true;
    // The walk starts at the parent, so the canvas never counts itself, and a disabled or inactive
    // canvas above does not demote it.
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (Canvas* above = t->GetComponent<Canvas>(); above && above->isActiveAndEnabled()) {
            isRoot_ = false;
            break;
        }
    }
    rootEpoch_ = detail::StructureEpoch();
    return isRoot_;
}

const Canvas::Metrics& Canvas::CurrentMetrics() const {
    const std::uint64_t pass = detail::LayoutPass::Current();
    // Pass 0 never matches, so a call made then works everything out afresh from the current
    // window, camera and settings.
    if (pass != 0 && pass == metricsPass_) return metrics_;
    Metrics fresh;
    fresh.pixelRect = {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (Camera* camera = Camera::main()) {
        // The camera draws into the whole pixels its viewport's edges round to. Laid out in the same
        // pixels, a canvas-wide image meets the bars exactly; laid out on a fractional edge (a 9:16
        // viewport of a 1000 x 500 window starts at x 359.375) it would leave a column of the camera's
        // background showing beside it.
        const Rect viewport = camera->pixelRect();
        // Rounding the edges rather than the width matters: x 359.375 with width 281.25 gives
        // edges 359 and 641, hence 282 pixels, where the rounded width would be 281.
        const float x0 = std::round(viewport.x);
        const float y0 = std::round(viewport.y);
        const float x1 = std::round(viewport.x + viewport.width);
        const float y1 = std::round(viewport.y + viewport.height);
        fresh.pixelRect = {x0, y0, x1 - x0, y1 - y0};
    }
    const Rect& viewport = fresh.pixelRect;
    // A zero or negative ratio has no finite logarithm, so the scale then stays at 1 and can still
    // be divided by.
    if (viewport.width > 0.0f && viewport.height > 0.0f && referenceResolution.x > 0.0f &&
        referenceResolution.y > 0.0f) {
        const float logWidth = std::log2(viewport.width / referenceResolution.x);
        const float logHeight = std::log2(viewport.height / referenceResolution.y);
        // Blending logarithms lets opposite ratios cancel: twice the reference width and half its
        // height give 1 and -1, so a match of 0.5 yields scale 1.
        fresh.scale = std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
    }
    metrics_ = fresh;
    metricsPass_ = pass;
    return metrics_;
}

Rect Canvas::pixelRect() const { return CurrentMetrics().pixelRect; }

float Canvas::scaleFactor() const { return CurrentMetrics().scale; }

Vec2 Canvas::size() const {
    const Metrics& metrics = CurrentMetrics();
    const Rect viewport = metrics.pixelRect;
    const float scale = metrics.scale;
    return {viewport.width / scale, viewport.height / scale};
}

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen) const {
    const Metrics& metrics = CurrentMetrics();
    const Rect viewport = metrics.pixelRect;
    const float scale = metrics.scale;
    return {(screen.x - viewport.x - viewport.width * 0.5f) / scale,
            (screen.y - viewport.y - viewport.height * 0.5f) / scale};
}

Vec2 Canvas::CanvasToScreenPoint(Vec2 canvasPoint) const {
    const Metrics& metrics = CurrentMetrics();
    const Rect viewport = metrics.pixelRect;
    const float scale = metrics.scale;
    return {viewport.x + viewport.width * 0.5f + canvasPoint.x * scale,
            viewport.y + viewport.height * 0.5f + canvasPoint.y * scale};
}

// Goes through world space into the canvas's local space, whose z is dropped before the conversion
// to pixels.
Vec2 Canvas::LocalToScreenPoint(const Transform& element, Vec2 local) const {
    const Vec3 world = element.TransformPoint(Vec3(local));
    return CanvasToScreenPoint(transform().InverseTransformPoint(world).xy());
}

}  // namespace engine
