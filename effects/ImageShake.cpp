/*
 * Sets a UI element's height from a sine of the game clock in each update.
 */
#include "effects/ImageShake.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace game {

ENGINE_COMPONENT(ImageShake)

void ImageShake::Describe(engine::Fields<ImageShake>& fields) {
    fields.Setting("shakeAmount", &ImageShake::shakeAmount)
        .Setting("shakeSpeed", &ImageShake::shakeSpeed)
        .Setting("rectTransform", &ImageShake::rectTransform);
}

void ImageShake::Update() {
    engine::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    engine::Vec2 position = rect->anchoredPosition();
    // Computed from absolute time, not added up, so no error builds up. With the defaults y peaks
    // at 50 after about 1.57 s and a cycle takes about 6.28 s.
    position.y = shakeAmount * std::sin(engine::Time::time() * shakeSpeed);
    rect->SetAnchoredPosition(position);
}

}  // namespace game
