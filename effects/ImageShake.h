#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

/// Bobs a UI picture up and down: every frame its anchored y becomes
/// `shakeAmount` * sin(game time * `shakeSpeed`), around y 0 whatever its y was before; x stays.
class ImageShake : public engine::Component {
public:
    /// Canvas units.
    float shakeAmount = 50.0f;
    /// Radians per second of scaled game time.
    float shakeSpeed = 1.0f;
    engine::Ref<engine::RectTransform> rectTransform;

    void Update() override;
    static void Describe(engine::Fields<ImageShake>& fields);
};

}  // namespace game
