/*
 * Lays a temporary face over whatever picture the renderer holds. Each LateUpdate asks DueFace
 * which face is due, which also detects hits by comparing the health with the last frame's, and
 * then either shows that face or restores the remembered idle picture.
 */
#include "game/enemies/BossPose.h"

#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"

namespace game {

ENGINE_COMPONENT(BossPose)

void BossPose::Describe(engine::Fields<BossPose>& fields) {
    fields.Setting("spriteRenderer", &BossPose::spriteRenderer)
        .Setting("boss", &BossPose::boss)
        .Setting("moveWithinArea", &BossPose::moveWithinArea)
        .Setting("painSprite", &BossPose::painSprite)
        .Setting("attackSprite", &BossPose::attackSprite)
        .Setting("painSeconds", &BossPose::painSeconds);
}

std::shared_ptr<const engine::Sprite> BossPose::DueFace() {
    const Boss* own = boss.Get();
    if (!own) return nullptr;
    const int health = own->CurrentHealth();
    // The first frame only notes the health: the boss's own start may have set it just now.
    if (lastHealth_ >= 0 && health < lastHealth_) painLeft_ = painSeconds;
    lastHealth_ = health;
    const MoveWithinArea* mover = moveWithinArea.Get();
    // Attack outranks pain, but the pain time keeps running underneath; without an attack picture
    // the choice falls through to pain.
    if (mover && mover->isAttack && attackSprite) return attackSprite;
    if (own->isDie() || painLeft_ > 0.0f) return painSprite;
    return nullptr;
}

void BossPose::LateUpdate() {
    engine::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer) return;
    std::shared_ptr<const engine::Sprite> face = DueFace();
    painLeft_ -= engine::Time::deltaTime();
    const bool showingFace = renderer->sprite && (renderer->sprite == painSprite || renderer->sprite == attackSprite);
    // Noted only when the renderer holds no face: otherwise a face would be remembered as idle and
    // stay on after its time.
    if (!showingFace) idle_ = renderer->sprite;
    if (face) {
        renderer->sprite = face;
    } else if (showingFace && idle_) {
        renderer->sprite = idle_;
    }
}

}  // namespace game
