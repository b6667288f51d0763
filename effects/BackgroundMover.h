#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

class DistanceManager;
class PlayerDamageController;

/// Scrolls a background layer of the game field upward at `Speed` world units per second of scaled
/// time, faster by the difficulty's damage factor while the rabbit is in damage time. A layer that
/// rises above world y 12 drops by 24, so a picture repeating every 24 units scrolls without a seam.
/// Stands still at game over and once the remaining distance is used up (and, with an error line, when
/// `distanceManager` is not set).
class BackgroundMover : public engine::Component {
public:
    static constexpr float kWrapTop = 12.0f;
    static constexpr float kWrapSpan = 24.0f;

    float Speed = 1.0f;
    engine::Ref<DistanceManager> distanceManager;
    /// Optional: without it the layer keeps its own speed through damage time.
    engine::Ref<PlayerDamageController> damageController;

    void Update() override;
    static void Describe(engine::Fields<BackgroundMover>& fields);

private:
    bool reportedNoDistance_ = false;
};

}  // namespace game
