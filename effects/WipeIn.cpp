/*
 * Slides a UI element to anchored x 0 from a start point worked out afresh for each slide, so a
 * changed width or screen size is taken into account. The start point has to be set before the
 * sequence runs, as the sequence interpolates from it.
 */
#include "effects/WipeIn.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENGINE_COMPONENT(WipeIn)

void WipeIn::Describe(engine::Fields<WipeIn>& fields) {
    fields.Setting("imageRectTransform", &WipeIn::imageRectTransform)
        .Setting("slideSpeed", &WipeIn::slideSpeed)
        .Setting("slideDirection", &WipeIn::slideDirection)
        .Private("offScreenPosition", &WipeIn::offScreenPosition)
        .Call("SlideInAgain", &WipeIn::SlideInAgain);
}

void WipeIn::Start() {
    if (!imageRectTransform) {
        engine::Log::Error("[WipeIn] imageRectTransform is not set; nothing slides in.");
        return;
    }
    SetOffScreenPosition();
    imageRectTransform->SetAnchoredPosition(offScreenPosition);
    SlideIn();
}

void WipeIn::SlideInAgain() {
    if (!imageRectTransform) return;
    SetOffScreenPosition();
    SlideIn();
}

void WipeIn::SetOffScreenPosition() {
    const float width = imageRectTransform->rect().width;
    // For an element 200 wide on a screen 1080 wide, the start is x = -200 from the left or 1280
    // from the right.
    const float x =
        slideDirection == SlideDirection::Left ? -width : width + static_cast<float>(engine::Screen::width());
    offScreenPosition = {x, imageRectTransform->anchoredPosition().y};
}

void WipeIn::SlideIn() {
    // Two slides running at once would both write the position each frame.
    StopSequence(slide_);
    slide_ = StartSequence(Slide());
}

engine::Sequence WipeIn::Slide() {
    const engine::Vec2 target{0.0f, imageRectTransform->anchoredPosition().y};
    float t = 0.0f;
    while (t < 1.0f) {
        // Tested again on each pass, because the element may go away between frames.
        if (!imageRectTransform) co_return;
        imageRectTransform->SetAnchoredPosition(engine::Vec2::Lerp(offScreenPosition, target, t));
        // A `slideSpeed` of 2 brings t to 1 in half a second; it must be above 0 for the slide to
        // end.
        t += engine::Time::deltaTime() * slideSpeed;
        co_await engine::NextFrame();
    }
    if (imageRectTransform) imageRectTransform->SetAnchoredPosition(target);
}

}  // namespace game
