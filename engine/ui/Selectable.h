#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// Base of the UI controls the pointer works (buttons, sliders). The pointer reaches a control through
/// the topmost raycast-target graphic under it: that graphic's object or the nearest parent with a
/// control takes the press, interactable or not (a disabled button on top still stops the click from
/// reaching what lies beneath). The control tints `targetGraphic` (by default a graphic on its own
/// object) with the colour of its state.
class Selectable : public Component {
public:
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;

    /// Interactable itself, active and enabled, and every canvas group above lets the pointer in.
    bool IsInteractable() const;
    State state() const { return state_; }
    /// Sets the state and tints the target graphic; the UI system calls it every frame.
    void SetState(State state);

    /// Pointer calls from the UI system, in screen pixels. `OnPointerClick` comes on a release over the
    /// control that took the press, and only while it is interactable.
    virtual void OnPointerDown(Vec2 /*screenPoint*/) {}
    virtual void OnDrag(Vec2 /*screenPoint*/) {}
    virtual void OnPointerClick() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class T>
    static void DescribeSelectable(Fields<T>& fields) {
        fields.Setting("interactable", static_cast<bool T::*>(&Selectable::interactable))
            .Setting("targetGraphic", static_cast<Ref<Graphic> T::*>(&Selectable::targetGraphic))
            .Setting("normalColor", static_cast<Color T::*>(&Selectable::normalColor))
            .Setting("highlightedColor", static_cast<Color T::*>(&Selectable::highlightedColor))
            .Setting("pressedColor", static_cast<Color T::*>(&Selectable::pressedColor))
            .Setting("disabledColor", static_cast<Color T::*>(&Selectable::disabledColor))
            .Setting("colorMultiplier", static_cast<float T::*>(&Selectable::colorMultiplier));
    }

private:
    State state_ = State::Normal;
};

}  // namespace engine
