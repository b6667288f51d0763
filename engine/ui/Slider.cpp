/*
 * Turns a pointer position or a value from code into a clamped value and stretches the fill to
 * match. Pointer input goes through SetNormalizedValue to SetValue, which is where onValueChanged
 * runs. Awake and LateUpdate clamp and update the fill without raising it.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

ENGINE_COMPONENT(Slider)

void Slider::Describe(Fields<Slider>& fields) {
    fields.Setting("minValue", &Slider::minValue)
        .Setting("maxValue", &Slider::maxValue)
        .Setting("wholeNumbers", &Slider::wholeNumbers)
        .Setting("value", &Slider::value_)
        .Setting("fillRect", &Slider::fillRect)
        .Setting("onValueChanged", &Slider::onValueChanged)
        .Call("SetValue", &Slider::SetValue);
    DescribeSelectable(fields);
}

// Sorting the ends lets a reversed range work: 10 to 0 still clamps between 0 and 10.
float Slider::Clamped(float value) const {
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float clamped = Mathf::Clamp(value, low, high);
    if (wholeNumbers) clamped = std::round(clamped);
    return clamped;
}

void Slider::SetValue(float value) {
    const float next = Clamped(value);
    // Done even for an unchanged value, since minValue or maxValue may have moved and with them
    // the fill.
    UpdateVisuals();
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    // Raised last, so a listener reads the new value and fill.
    onValueChanged.Invoke();
}

float Slider::normalizedValue() const {
    // A range of almost no width reads as 0, which avoids dividing by zero.
    if (std::fabs(maxValue - minValue) < Mathf::kEpsilon) return 0.0f;
    return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(normalized));
}

void Slider::Awake() {
    Selectable::Awake();
    value_ = Clamped(value_);
    UpdateVisuals();
}

// The range may be changed by code between frames; the fill follows every frame.
void Slider::LateUpdate() {
    value_ = Clamped(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    fill->anchorMin.x = 0.0f;
    fill->anchorMax.x = normalizedValue();
}

void Slider::OnPointerDown(Vec2 screenPoint) { SetFromPointer(screenPoint); }

void Slider::OnDrag(Vec2 screenPoint) { SetFromPointer(screenPoint); }

void Slider::SetFromPointer(Vec2 screenPoint) {
    if (!IsInteractable()) return;
    const RectTransform* rect = GetComponent<RectTransform>();
    const Canvas* canvas = nullptr;
    // Keeps overwriting on the way up, so the outermost active canvas wins.
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (Canvas* here = t->GetComponent<Canvas>(); here && here->isActiveAndEnabled()) canvas = here;
    }
    if (!rect || !canvas) return;
    const Vec2 canvasPoint = canvas->ScreenToCanvasPoint(screenPoint);
    const Vec3 world = canvas->transform().TransformPoint(Vec3(canvasPoint));
    const Vec2 local = transform().InverseTransformPoint(world).xy();
    const Rect box = rect->rect();
    if (box.width <= 0.0f) return;
    // With a 200-wide rect and a centred pivot, box.x is -100; local x 50 gives 0.75, or 7.5 in a
    // 0 to 10 range.
    SetNormalizedValue((local.x - box.x) / box.width);
}

}  // namespace engine
