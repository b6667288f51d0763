/*
 * Runs one timed state: TakeDamage opens it, Update counts it down and closes it, and
 * `isDamageTime` tells callers whether it is running. `damageCount` grows with each accepted hit
 * and nothing here lowers it, so with a positive `additionalDamageTime` each damage time is longer
 * than the one before.
 */
#include "game/player/PlayerDamageController.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"

#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/GameController.h"
#include "game/player/CameraShake.h"

namespace game {

ENGINE_COMPONENT(PlayerDamageController)

void PlayerDamageController::Describe(engine::Fields<PlayerDamageController>& fields) {
    fields.Setting("damageTimeDefault", &PlayerDamageController::damageTimeDefault)
        .Setting("additionalDamageTime", &PlayerDamageController::additionalDamageTime)
        .Setting("difficulityParam", &PlayerDamageController::difficulityParam)
        .Setting("cameraShake", &PlayerDamageController::cameraShake)
        .Setting("sePlayer", &PlayerDamageController::sePlayer)
        .Setting("damageSE", &PlayerDamageController::damageSE)
        .Private("damageTimer", &PlayerDamageController::damageTimer)
        .Private("damageCount", &PlayerDamageController::damageCount)
        .Private("isDamageTime", &PlayerDamageController::isDamageTime);
}

bool PlayerDamageController::TakeDamage() {
    if (GameController::Instance()->gameState() != GameState::Main || isDamageTime) return false;
    isDamageTime = true;
    // The count is read before it is raised, so the first hit adds nothing: with the defaults the
    // hits last 1.0, 1.25 and 1.5 s.
    damageTimer = damageTimeDefault + additionalDamageTime * static_cast<float>(damageCount);
    ++damageCount;
    cameraShake->StartSequence(cameraShake->Shake(1.0f, 1.0f));
    sePlayer->PlayOneShot(damageSE);
    return true;
}

float PlayerDamageController::DamageDistanceMultiplier() const {
    if (!difficulityParam) throw engine::MissingReferenceException("PlayerDamageController has no difficulty table");
    return difficulityParam->CurrentRow().fallSpeed;
}

void PlayerDamageController::Update() {
    // The countdown does not look at the game state, so a damage time opened in `Main` also runs
    // out after the state changes.
    if (!isDamageTime) return;
    damageTimer -= engine::Time::deltaTime();
    if (damageTimer <= 0.0f) {
        damageTimer = 0.0f;
        isDamageTime = false;
    }
}

}  // namespace game
