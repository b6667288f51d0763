/*
 * Turns boss contacts into damage requests. Collision enter either hits at once during a dash or
 * raises `bossCount`, collision exit lowers it, and reaching two sends one request.
 * PlayerDamageController decides whether a request counts.
 */
#include "game/player/PlayerHealth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision2D.h"
#include "engine/scene/Registry.h"

#include "game/enemies/MoveWithinArea.h"
#include "game/player/PlayerDamageController.h"

namespace game {

ENGINE_COMPONENT(PlayerHealth)

namespace {
// Contacts counted at once that mean the rabbit is caught between two bosses.
constexpr int kCaughtBetween = 2;
}  // namespace

void PlayerHealth::Describe(engine::Fields<PlayerHealth>& fields) {
    fields.Setting("deathCanvas", &PlayerHealth::deathCanvas)
        .Setting("moveWithinArea", &PlayerHealth::moveWithinArea)
        .Private("bossCount", &PlayerHealth::bossCount)
        .Private("isCaughtBetweenBosses", &PlayerHealth::isCaughtBetweenBosses)
        .Setting("playerDamageController", &PlayerHealth::playerDamageController)
        .Call("TakeDamage", &PlayerHealth::TakeDamage);
}

void PlayerHealth::Start() {
    if (engine::GameObject* canvas = deathCanvas.Get()) canvas->SetActive(false);
}

void PlayerHealth::TakeDamage() { playerDamageController->TakeDamage(); }

void PlayerHealth::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject().CompareTag("Boss")) return;
    if (const MoveWithinArea* mover = moveWithinArea.Get(); mover && mover->isAttack) {
        TakeDamage();
        // Leaves before the count, or a dash touching beside another boss could ask for damage
        // twice.
        return;
    }
    ++bossCount;
    // Equality makes the hit fall on the step from 1 to 2; a third contact raises the count to 3
    // and asks for nothing.
    if (bossCount == kCaughtBetween) {
        isCaughtBetweenBosses = true;
        TakeDamage();
    }
}

void PlayerHealth::OnCollisionExit2D(const engine::Collision2D& collision) {
    if (!collision.gameObject().CompareTag("Boss")) return;
    --bossCount;
    // From 3 down to 2 the rabbit stays caught; 1 releases it.
    if (bossCount <= 1) isCaughtBetweenBosses = false;
}

}  // namespace game
