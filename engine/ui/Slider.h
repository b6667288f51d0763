#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/PersistentCall.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

/// A value between `minValue` and `maxValue` shown by `fillRect` growing from the left: the fill's
/// anchors run from 0 to the normalised value along x (give it a zero sizeDelta.x to fill exactly).
/// Code sets the value with `SetValue`; while interactable, pressing and dragging over the slider's own
/// rect sets it from the pointer's x. `onValueChanged` runs whenever the value changes.
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Ref<RectTransform> fillRect;
    Event onValueChanged;

    float value() const { return value_; }
    /// Clamped to the range (and rounded with `wholeNumbers`).
    void SetValue(float value);
    /// 0..1 across the range.
    float normalizedValue() const;
    void SetNormalizedValue(float normalized);

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(Vec2 screenPoint) override;
    void OnDrag(Vec2 screenPoint) override;
    static void Describe(Fields<Slider>& fields);

private:
    float Clamped(float value) const;
    void UpdateVisuals();
    void SetFromPointer(Vec2 screenPoint);

    float value_ = 0.0f;
};

}  // namespace engine
