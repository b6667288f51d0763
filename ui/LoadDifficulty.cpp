/*
 * Activates the `Load` object when the skip handler is called, which scenes can reach by the name
 * "pushSkipButton".
 */
#include "ui/LoadDifficulty.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(LoadDifficulty)

void LoadDifficulty::Describe(engine::Fields<LoadDifficulty>& fields) {
    fields.Setting("Load", &LoadDifficulty::Load).Call("pushSkipButton", &LoadDifficulty::pushSkipButton);
}

void LoadDifficulty::pushSkipButton() {
    if (engine::GameObject* target = Load.Get()) {
        target->SetActive(true);
    } else {
        // An unset reference is logged and nothing else changes.
        engine::Log::Error("[LoadDifficulty] Load is not set; the opening goes on.");
    }
}

}  // namespace game
