/*
 * Keeps a control registered with the UI system while it is enabled and shows its state as a tint,
 * which leaves the graphic's own colour untouched.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { Runtime::Current().GetSystem<UiSystem>().AddSelectable(*this); }

void Selectable::OnDisable() {
    // FindSystem may give null, and removal is then skipped; the tint is reset either way, so no
    // pressed look remains.
    if (auto* system = Runtime::Current().FindSystem<UiSystem>()) system->RemoveSelectable(*this);
    SetState(State::Normal);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

void Selectable::SetState(State state) {
    state_ = state;
    Graphic* graphic = targetGraphic.Get();
    if (!graphic) return;
    Color tint = normalColor;
    switch (state) {
        case State::Normal: tint = normalColor; break;
        case State::Highlighted: tint = highlightedColor; break;
        case State::Pressed: tint = pressedColor; break;
        case State::Disabled: tint = disabledColor; break;
    }
    // Each channel is capped at 1: 0.784 with a multiplier of 2 gives 1, not 1.568.
    graphic->SetStateTint({Mathf::Clamp01(tint.r * colorMultiplier), Mathf::Clamp01(tint.g * colorMultiplier),
                           Mathf::Clamp01(tint.b * colorMultiplier), Mathf::Clamp01(tint.a * colorMultiplier)});
}

}  // namespace engine
