/*
 * Swaps an object's shaken position for a held one just for drawing. HoldDuring must be called
 * before the shake moves the object, since it records the position it finds.
 */
#include "effects/SteadyView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

#include "ui/ComfortSettings.h"

#include <algorithm>

namespace game {

ENGINE_COMPONENT(SteadyView)

namespace {

// The shakes end back at their start a frame or so after their time; the hold covers that frame.
constexpr float kTail = 0.1f;

}  // namespace

void SteadyView::Describe(engine::Fields<SteadyView>& /*fields*/) {}

void SteadyView::HoldDuring(engine::GameObject& shaken, float seconds) {
    SteadyView* view = shaken.GetComponent<SteadyView>();
    if (!view) view = &shaken.AddComponent<SteadyView>();
    // Recorded only when no hold is running; in the middle of a shake the position is already
    // displaced.
    if (view->left_ <= 0.0f) view->held_ = shaken.transform().localPosition();
    // With 0.6 s left, a new 0.2 s shake asks for 0.3 and changes nothing.
    view->left_ = std::max(view->left_, seconds + kTail);
}

void SteadyView::LateUpdate() {
    if (left_ <= 0.0f) return;
    // Counts down whatever the setting, so a hold also ends on time when reduced motion is
    // switched during it.
    left_ -= engine::Time::deltaTime();
    if (!ComfortSettings::ReduceMotion()) return;
    const engine::Vec3 shaken = transform().localPosition();
    transform().SetLocalPosition(held_);
    StartSequence(PutBackAfterDrawing(shaken));
}

engine::Sequence SteadyView::PutBackAfterDrawing(engine::Vec3 shaken) {
    co_await engine::EndOfFrame();
    transform().SetLocalPosition(shaken);
}

}  // namespace game
