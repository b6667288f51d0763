#include "game/player/PlayerHealth.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

#include "game/player/PlayerDamageController.h"

namespace game {

ENGINE_COMPONENT(PlayerHealth)

void PlayerHealth::Describe(engine::Fields<PlayerHealth>& fields) {
    fields.Setting("deathCanvas", &PlayerHealth::deathCanvas)
        .Setting("playerDamageController", &PlayerHealth::playerDamageController)
        .Call("TakeDamage", &PlayerHealth::TakeDamage);
}

void PlayerHealth::Start() {
    if (engine::GameObject* canvas = deathCanvas.Get()) canvas->SetActive(false);
}

void PlayerHealth::TakeDamage() { playerDamageController->TakeDamage(); }

}  // namespace game
