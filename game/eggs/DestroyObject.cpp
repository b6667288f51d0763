#include "game/eggs/DestroyObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(DestroyObject)

void DestroyObject::Start() {
    DestroyTaggedObjects("Chicken");
    DestroyTaggedObjects("Ball");
}

void DestroyObject::DestroyTaggedObjects(std::string_view tag) {
    for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag(tag)) engine::Destroy(*object);
}

}  // namespace game
