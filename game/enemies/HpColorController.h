#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

class Boss;

/// Tints the boss's pictures toward `targetColor` as its health falls: at a health fraction r at or
/// above `thresholdPercent` each picture shows the colour it had when this component was created; below
/// it the colour moves linearly (all four channels) to reach `targetColor` at r = 0. Does nothing when
/// the pictures and the recorded colours do not match up or the boss's `MaxHealth` is 0 or less.
class HpColorController : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    engine::Ref<Boss> boss;
    /// Health fraction (0 to 1) below which the tint begins.
    float thresholdPercent = 0.3f;
    /// The colour at zero health.
    engine::Color targetColor{1.0f, 0.0f, 0.0f, 1.0f};

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<HpColorController>& fields);

private:
    /// Each picture's colour at creation.
    std::vector<engine::Color> _originalColors;
};

}  // namespace game
