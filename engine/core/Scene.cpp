/*
 * Scenes own their objects through `objects_`, while creation is delegated to `GameObject` and
 * scene switching to the current `Runtime`. Roots are not stored but filtered out of `objects_` on
 * each call.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {

Scene::Scene(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {}

// Defined here because destroying the `unique_ptr`s needs the complete `GameObject`, which the
// header only forward-declares.
Scene::~Scene() = default;

GameObject& Scene::CreateObject(std::string name) { return GameObject::CreateIn(*this, std::move(name)); }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& object : objects_) {
        if (!object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

void SceneManager::LoadScene(const std::string& path) { Runtime::Current().RequestSceneLoad(path); }

Scene& SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }

}  // namespace engine
