/*
 * Removes objects by tag in one pass at start; any created later are left alone.
 */
#include "game/eggs/DestroyObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(DestroyObject)

void DestroyObject::Start() {
    engine::DestroyObjectsWithTag("Chicken");
    engine::DestroyObjectsWithTag("Ball");
}

}  // namespace game
