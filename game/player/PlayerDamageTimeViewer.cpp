/*
 * Shows damage time on screen by polling the damage controller each frame. Awake saves the colours
 * and the rotation, Update blinks and spins while damage lasts, and `_wasActive` lets Restore run
 * once on the frame where it ends. For recorded pictures Blink starts from the saved colour and
 * not the current one, so a faded alpha is not taken for the picture's own.
 */
#include "game/player/PlayerDamageTimeViewer.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

#include "game/player/PlayerDamageController.h"

namespace game {

ENGINE_COMPONENT(PlayerDamageTimeViewer)

void PlayerDamageTimeViewer::Describe(engine::Fields<PlayerDamageTimeViewer>& fields) {
    fields.Setting("spriteRenderers", &PlayerDamageTimeViewer::spriteRenderers)
        .Setting("rotateTarget", &PlayerDamageTimeViewer::rotateTarget)
        .Setting("rotateUI", &PlayerDamageTimeViewer::rotateUI)
        .Setting("blinkInterval", &PlayerDamageTimeViewer::blinkInterval)
        .Setting("offAlpha", &PlayerDamageTimeViewer::offAlpha)
        .Setting("rotateSpeed", &PlayerDamageTimeViewer::rotateSpeed)
        .Setting("damageController", &PlayerDamageTimeViewer::damageController);
}

void PlayerDamageTimeViewer::Awake() {
    // Both lists run parallel to `spriteRenderers`, with an entry even for an absent picture, so
    // one index fits all three; the list must not grow after this.
    _originalColors.assign(spriteRenderers.size(), engine::Color(0, 0, 0, 0));
    recorded_.assign(spriteRenderers.size(), false);
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) {
        if (engine::SpriteRenderer* picture = spriteRenderers[i].Get()) {
            _originalColors[i] = picture->color();
            recorded_[i] = true;
        }
    }
    if (engine::Transform* target = rotateTarget.Get()) _originalRotation = target->rotationZ();
}

void PlayerDamageTimeViewer::Update() {
    const bool damage = damageController->IsDamageTime();
    if (damage) {
        Blink();
        Spin();
    } else if (_wasActive) {
        Restore();
    }
    _wasActive = damage;
    // Comes last, so the copy shows this frame's spin or restore.
    rotateUI->SetRotationZ(rotateTarget->rotationZ());
}

void PlayerDamageTimeViewer::Blink() {
    if (spriteRenderers.empty()) return;
    _timer += engine::Time::deltaTime();
    if (_timer < blinkInterval) return;
    // The surplus past `blinkInterval` is dropped: at 0.2 s and frames of 0.15 s, each flip comes
    // after 0.3 s. The first flip turns the pictures off.
    _timer = 0.0f;
    _isOn = !_isOn;
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) {
        engine::SpriteRenderer* picture = spriteRenderers[i].Get();
        if (!picture) continue;
        const engine::Color base = recorded_[i] ? _originalColors[i] : picture->color();
        picture->SetColor(base.WithAlpha(_isOn ? base.a : offAlpha));
    }
}

void PlayerDamageTimeViewer::Spin() {
    if (engine::Transform* target = rotateTarget.Get()) {
        target->SetLocalRotationZ(target->localRotationZ() + rotateSpeed * engine::Time::deltaTime());
    }
}

void PlayerDamageTimeViewer::Restore() {
    for (std::size_t i = 0; i < spriteRenderers.size(); ++i) {
        engine::SpriteRenderer* picture = spriteRenderers[i].Get();
        if (picture && recorded_[i]) picture->SetColor(_originalColors[i]);
    }
    // World rotation, as Awake saved it, while Spin turns the local one.
    if (engine::Transform* target = rotateTarget.Get()) target->SetRotationZ(_originalRotation);
    _timer = 0.0f;
    _isOn = true;
}

}  // namespace game
