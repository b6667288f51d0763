/*
 * Swaps the normal legs for the pose object and back, with `LegAngle::openImage` as the request
 * and `isDisplayingLeg` as the memory that it was already answered. Update polls the flag, hides
 * the leg parts and starts HideAfterDelay. That sequence waits, lowers the flag and puts the
 * normal look back.
 */
#include "game/player/LegManager.h"

#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

#include "game/player/LegAngle.h"

namespace game {

ENGINE_COMPONENT(LegManager)

void LegManager::Describe(engine::Fields<LegManager>& fields) {
    fields.Setting("legAngle", &LegManager::legAngle)
        .Setting("openLeg", &LegManager::openLeg)
        .Setting("displayDuration", &LegManager::displayDuration)
        .Setting("legParts", &LegManager::legParts)
        .Setting("colliders", &LegManager::colliders)
        .Setting("isDisplayingLeg", &LegManager::isDisplayingLeg);
}

void LegManager::Start() { openLeg->SetActive(false); }

void LegManager::Update() {
    if (legAngle->openImage && !isDisplayingLeg) {
        openLeg->SetActive(true);
        SetLegPartsAlpha(0.0f);
        // A wait left from an earlier pose would end this one early, so it is dropped before the
        // new one starts.
        StopAllSequences();
        StartSequence(HideAfterDelay());
        isDisplayingLeg = true;
    }
    // Covers a flag lowered from elsewhere during the wait; the pending HideAfterDelay still
    // brings back alpha and colliders.
    if (!legAngle->openImage && isDisplayingLeg) {
        openLeg->SetActive(false);
        isDisplayingLeg = false;
    }
}

engine::Sequence LegManager::HideAfterDelay() {
    co_await engine::WaitForSeconds(displayDuration);
    // Lowered together with `isDisplayingLeg`: with the flag still up, the next Update would show
    // the pose again.
    legAngle->openImage = false;
    openLeg->SetActive(false);
    SetLegPartsAlpha(1.0f);
    // An alpha of 1 does not touch the colliders, so they need their own call.
    SetCollidersEnabled(true);
    isDisplayingLeg = false;
}

void LegManager::SetLegPartsAlpha(float alpha) {
    for (const engine::Ref<engine::SpriteRenderer>& part : legParts) {
        engine::SpriteRenderer* renderer = part.Get();
        if (!renderer) {
            engine::Log::Warning("legPartsに無効な参照が含まれています。");
            continue;
        }
        engine::Color color = renderer->color();
        color.a = alpha;
        renderer->SetColor(color);
    }
    if (alpha == 0.0f) SetCollidersEnabled(false);
}

void LegManager::SetCollidersEnabled(bool enabled) {
    for (const engine::Ref<engine::PolygonCollider2D>& entry : colliders) {
        engine::PolygonCollider2D* collider = entry.Get();
        if (!collider) {
            engine::Log::Warning("collidersに無効な参照が含まれています。");
            continue;
        }
        collider->SetEnabled(enabled);
    }
}

}  // namespace game
