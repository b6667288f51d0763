#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

class PlayerDamageController;

/// During damage time the rabbit's pictures blink between their own alpha and `offAlpha`, and a chosen
/// part spins; on the first frame after it the saved look returns. `rotateUI` copies `rotateTarget`'s
/// rotation every frame, damage or not.
class PlayerDamageTimeViewer : public engine::Component {
public:
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
    engine::Ref<engine::Transform> rotateTarget;
    engine::Ref<engine::Transform> rotateUI;
    /// Seconds between blink flips.
    float blinkInterval = 0.2f;
    /// Alpha of the pictures in the off half of a blink.
    float offAlpha = 0.0f;
    /// Degrees per second about the target's own depth axis.
    float rotateSpeed = 180.0f;
    engine::Ref<PlayerDamageController> damageController;

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<PlayerDamageTimeViewer>& fields);

private:
    void Blink();
    void Spin();
    void Restore();

    // Taken when the component is created; absent pictures leave a zero colour.
    std::vector<engine::Color> _originalColors;
    std::vector<bool> recorded_;
    float _originalRotation = 0.0f;
    float _timer = 0.0f;
    bool _isOn = true;
    bool _wasActive = false;
};

}  // namespace game
