/*
 * Awake records each picture's starting colour, and Update blends from those records to the target
 * by the boss's current health. Because the blend starts from the record and not the colour on
 * show, the tint does not build up over frames and goes back if health rises.
 */
#include "game/enemies/HpColorController.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

#include "game/enemies/Boss.h"

namespace game {

ENGINE_COMPONENT(HpColorController)

void HpColorController::Describe(engine::Fields<HpColorController>& fields) {
    fields.Setting("spriteRenderers", &HpColorController::spriteRenderers)
        .Setting("boss", &HpColorController::boss)
        .Setting("thresholdPercent", &HpColorController::thresholdPercent)
        .Setting("targetColor", &HpColorController::targetColor)
        .Private("_originalColors", &HpColorController::_originalColors);
}

void HpColorController::Awake() {
    // Only present pictures are recorded: a missing one makes the counts differ, and the tint then
    // stays off rather than pair a colour with the wrong picture.
    _originalColors.clear();
    for (const engine::Ref<engine::SpriteRenderer>& renderer : spriteRenderers) {
        if (const engine::SpriteRenderer* live = renderer.Get()) _originalColors.push_back(live->color());
    }
}

void HpColorController::Update() {
    if (spriteRenderers.empty() || _originalColors.empty() || spriteRenderers.size() != _originalColors.size()) return;
    const Boss* target = boss.Get();
    // A maximum of 0 would make the fraction below a division by zero.
    if (!target || target->MaxHealth() <= 0) return;
    const float r =
        engine::Mathf::Clamp01(static_cast<float>(target->CurrentHealth()) / static_cast<float>(target->MaxHealth()));
    float t = 0.0f;
    // With a threshold of 0.3, a fraction of 0.15 gives t = 1 - 0.5 = 0.5, halfway to the target.
    // A threshold of 0 skips the division and leaves the tint off.
    if (r < thresholdPercent && thresholdPercent != 0.0f) t = engine::Mathf::Clamp01(1.0f - r / thresholdPercent);
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) {
        engine::SpriteRenderer* renderer = spriteRenderers[i].Get();
        if (!renderer) continue;
        renderer->SetColor(r >= thresholdPercent ? _originalColors[i]
                                                 : engine::Color::Lerp(_originalColors[i], targetColor, t));
    }
}

}  // namespace game
