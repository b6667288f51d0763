#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/detail/StructureEpoch.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;
class Transform;

namespace detail {
class DestructionQueue;
}  // namespace detail

/// A scene object: a name, a tag, an active switch, a `Transform` and components. Owned by its scene;
/// others hold it through `Ref<GameObject>`.
class GameObject final : public Object {
public:
    /// Creates an empty object (with its transform) at the root of the active scene. When the scene is
    /// live the object is active at once.
    static GameObject& Create(std::string name = "GameObject");

    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every parent active, and not being destroyed.
    bool activeInHierarchy() const;
    /// Showing or hiding an object runs `OnEnable`/`OnDisable` (and first `Awake`) through its subtree;
    /// hiding stops for good every sequence its components run.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    /// Adds a component; on a live, active object it wakes at once (`Awake`, `OnEnable`) and starts
    /// before its first `Update`.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    /// What `GetComponent<T>` answers, and whether a second live component of type T follows it: walks
    /// over every component of a type can stop at the first when it is the only one.
    template <class T>
    struct ComponentScan {
        T* first = nullptr;
        bool more = false;
    };
    template <class T>
    ComponentScan<T> ScanComponents() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    /// `GetComponents` into a list the caller keeps, which is cleared first; it allocates only to grow.
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Every component in attachment order (the transform first).
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// The first active object with that name, or null.
    static GameObject* Find(std::string_view name);
    /// The first active object with that tag, or null.
    static GameObject* FindWithTag(std::string_view tag);
    /// Every active object with that tag, in scene order.
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    /// `FindGameObjectsWithTag` into a list the caller keeps, which is cleared first; it allocates only to
    /// grow.
    static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);

private:
    friend class Runtime;
    friend class Scene;
    friend class Transform;
    friend class detail::DestructionQueue;

    GameObject(std::string name, Scene* scene);
    static GameObject& CreateIn(Scene& scene, std::string name);
    /// Unhooks the object from its parent's children (it becomes a root).
    void DetachFromParent();
    /// Hands over the scene's ownership of the object; null when its scene does not hold it.
    std::unique_ptr<GameObject> ReleaseFromScene();
    /// Drops the remembered `GetComponent` answers; called whenever a component is added, marked for
    /// destruction or removed, the only changes that can alter an answer.
    void ForgetLookups() const {
        lookups_.clear();
        detail::MarkStructureChanged();
    }
    void RememberLookup(const void* type, const void* found, bool more) const;

    /// One remembered `GetComponent<T>` answer (null included), `type` naming T, `more` telling whether
    /// another live T follows `found`.
    struct Lookup {
        const void* type;
        const void* found;
        bool more;
    };

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<Lookup> lookups_;
};

namespace detail {
// One address per component type, shared by every translation unit: the key of the lookup memory.
template <class T>
inline constexpr char kLookupKey = 0;
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    component->callbacks_ = detail::CallbackBitsOf<T>();
    AddComponent(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    return ScanComponents<T>().first;
}

template <class T>
GameObject::ComponentScan<T> GameObject::ScanComponents() const {
    // Objects are asked for the same few types every frame; the answer is remembered until the component
    // list changes, so the casts run once per type and change instead of once per call.
    const void* type = &detail::kLookupKey<T>;
    for (const Lookup& lookup : lookups_) {
        if (lookup.type == type) return {static_cast<T*>(const_cast<void*>(lookup.found)), lookup.more};
    }
    ComponentScan<T> scan;
    for (const auto& component : components_) {
        if (component->IsBeingDestroyed()) continue;
        if (T* typed = dynamic_cast<T*>(component.get())) {
            if (scan.first) {
                scan.more = true;
                break;
            }
            scan.first = typed;
        }
    }
    RememberLookup(type, scan.first, scan.more);
    return scan;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    GetComponents(found);
    return found;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    out.clear();
    for (const auto& component : components_) {
        if (component->IsBeingDestroyed()) continue;
        if (T* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
    }
}

namespace detail {
// Hierarchy walks for the templates above, defined with the transform so this header needs only its name.
const std::vector<Transform*>& ChildrenOf(const GameObject& object);
const GameObject* ParentObjectOf(const GameObject& object);
GameObject& ObjectOf(const Transform& transform);
}  // namespace detail

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : detail::ChildrenOf(*this)) {
        if (T* found = detail::ObjectOf(*child).GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    if (!includeInactive && !activeInHierarchy()) return found;
    for (T* own : GetComponents<T>()) found.push_back(own);
    for (Transform* child : detail::ChildrenOf(*this)) {
        for (T* deeper : detail::ObjectOf(*child).GetComponentsInChildren<T>(includeInactive)) found.push_back(deeper);
    }
    return found;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* object = this; object; object = detail::ParentObjectOf(*object)) {
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/Transform.h"
