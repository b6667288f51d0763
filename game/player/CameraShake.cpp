/*
 * Shakes an object with a sequence that overwrites its local position each frame and finally puts
 * back the one captured at the start.
 */
#include "game/player/CameraShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

#include "effects/SteadyView.h"

namespace game {

ENGINE_COMPONENT(CameraShake)

void CameraShake::Describe(engine::Fields<CameraShake>& fields) {
    fields.Setting("shakePowerX", &CameraShake::shakePowerX).Setting("shakePowerY", &CameraShake::shakePowerY);
}

engine::Sequence CameraShake::Shake(float duration, float magnitude) {
    const engine::Vec3 rest = transform().localPosition();
    SteadyView::HoldDuring(gameObject(), duration);
    float elapsed = 0.0f;
    // With 0.02 s frames a duration of 0.05 gives three offsets (elapsed 0.02, 0.04, 0.06) and
    // restores on the fourth step; a duration of zero gives none.
    while (elapsed < duration) {
        // The offsets replace x and y rather than adding to the rest position.
        transform().SetLocalPosition({engine::Random::Range(-shakePowerX, shakePowerX) * magnitude,
                                      engine::Random::Range(-shakePowerY, shakePowerY) * magnitude, rest.z});
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    transform().SetLocalPosition(rest);
}

}  // namespace game
