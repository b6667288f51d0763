#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

class PlayerDamageController;

/// A drifting cloud: every frame it moves `fallSpeed` units per second along its own down axis (times
/// the difficulty's damage factor while the rabbit is in damage time) and `moveSpeed` along its own right
/// axis in `moveDirection`. The axes follow the cloud's rotation only, so a mirrored cloud drifts the
/// same way. It destroys itself once its world y is above `destroyYPosition` or its world x is beyond
/// ±`destroyXPosition`. Clouds never touch the rabbit.
class KumoMove : public engine::Component {
public:
    /// Units per second along the own down axis; negative rises.
    float fallSpeed = 2.0f;
    /// Units per second; the sideways speed is drawn between them at start.
    float minMoveSpeed = 1.0f;
    float maxMoveSpeed = 3.0f;
    float destroyYPosition = -5.0f;
    float destroyXPosition = 10.0f;
    /// Drawn at start: units per second sideways, and -1 (left) or 1 (right).
    float moveSpeed = 0.0f;
    float moveDirection = 1.0f;
    /// The rabbit's damage controller, found at start through the "Player" tag.
    engine::Ref<PlayerDamageController> damageController;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<KumoMove>& fields);
};

}  // namespace game
