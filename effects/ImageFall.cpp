/*
 * Steps a UI element along one axis per frame until it has crossed its stop line. No "finished"
 * flag is kept: the position itself decides each frame whether to move.
 */
#include "effects/ImageFall.h"

#include "engine/core/Time.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace game {

ENGINE_COMPONENT(ImageFall)

void ImageFall::Describe(engine::Fields<ImageFall>& fields) {
    fields.Setting("moveDirection", &ImageFall::moveDirection)
        .Setting("moveSpeed", &ImageFall::moveSpeed)
        .Setting("stopPosition", &ImageFall::stopPosition)
        .Setting("rectTransform", &ImageFall::rectTransform);
}

void ImageFall::Update() {
    engine::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    engine::Vec2 position = rect->anchoredPosition();
    const float step = moveSpeed * engine::Time::deltaTime();
    // The test comes before the step, which is what allows the overshoot. Moving `Down` with a
    // stop of 200 and a step of 2, y = -199 still moves to -201, and the next frame returns early.
    switch (moveDirection) {
        case MoveDirection::Up:
            if (position.y >= stopPosition) return;
            position.y += step;
            break;
        case MoveDirection::Down:
            if (position.y <= -stopPosition) return;
            position.y -= step;
            break;
        case MoveDirection::Left:
            if (position.x <= -stopPosition) return;
            position.x -= step;
            break;
        case MoveDirection::Right:
            if (position.x >= stopPosition) return;
            position.x += step;
            break;
    }
    rect->SetAnchoredPosition(position);
}

}  // namespace game
