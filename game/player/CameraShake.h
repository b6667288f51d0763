#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Shakes its own object's local position for a while: each frame x and y jump to random offsets within
/// ±shakePower × magnitude around the local origin (z kept); afterwards the position is restored.
class CameraShake : public engine::Component {
public:
    float shakePowerX = 0.0f;
    float shakePowerY = 0.0f;

    /// The shake sequence; it runs once started on this component (`StartSequence(shake.Shake(1, 1))`).
    engine::Sequence Shake(float duration, float magnitude);

    static void Describe(engine::Fields<CameraShake>& fields);
};

}  // namespace game
