#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <string_view>

namespace testsupport {

/// The first object of the active scene with that name, active or not (GameObject::Find sees only
/// active ones).
inline engine::GameObject* FindEvenInactive(std::string_view name) {
    for (const auto& object : engine::Runtime::Current().activeScene().objects()) {
        if (object->name() == name) return object.get();
    }
    return nullptr;
}

}  // namespace testsupport
