#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {
namespace {

// The tag is compared first: most objects carry another tag, and whether an object is active walks up
// its parents.
bool IsLiveWithTag(const GameObject& object, std::string_view tag) {
    return object.tag() == tag && !object.IsBeingDestroyed() && object.activeInHierarchy();
}

}  // namespace

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go last-added first, the transform last, so no component outlives the hierarchy.
    // A dying component's destructor may still ask its object for others: never answer with one gone.
    while (!components_.empty()) {
        ForgetLookups();
        components_.pop_back();
    }
    ForgetLookups();
}

GameObject& GameObject::CreateIn(Scene& scene, std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), &scene));
    GameObject& ref = *object;
    scene.objects_.push_back(std::move(object));
    return ref;
}

void GameObject::DetachFromParent() { transform_->DetachFromParent(); }

std::unique_ptr<GameObject> GameObject::ReleaseFromScene() {
    auto& source = scene_->objects_;
    auto at = std::find_if(source.begin(), source.end(), [this](const auto& p) { return p.get() == this; });
    if (at == source.end()) return nullptr;
    std::unique_ptr<GameObject> released = std::move(*at);
    source.erase(at);
    return released;
}

void GameObject::RememberLookup(const void* type, const void* found, bool more) const {
    // Past a handful of types the scan of the memory would cost what it saves; the rest are cast afresh.
    constexpr std::size_t kMaxLookups = 16;
    // Room for all of them at the first answer: one allocation in the object's life instead of one per
    // doubling, which would otherwise land in whichever frame first asks for a new type.
    if (lookups_.capacity() == 0) lookups_.reserve(kMaxLookups);
    if (lookups_.size() < kMaxLookups) lookups_.push_back({type, found, more});
}

GameObject& GameObject::Create(std::string name) { return CreateIn(Runtime::Current().activeScene(), std::move(name)); }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent_) {
        if (!t->gameObject_->activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    detail::MarkStructureChanged();
    if (wasActive == activeInHierarchy()) return;
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->OnHierarchyActiveChanged(*this, active);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& ref = *component;
    component->gameObject_ = this;
    components_.push_back(std::move(component));
    ForgetLookups();
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->OnComponentAdded(ref);
    return ref;
}

GameObject* GameObject::Find(std::string_view name) {
    GameObject* found = nullptr;
    detail::ForEachLiveObject([&](GameObject& object) {
        if (object.name_ == name) found = &object;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::ForEachObject([&](GameObject& object) {
        if (!IsLiveWithTag(object, tag)) return true;
        found = &object;
        return false;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    FindGameObjectsWithTag(tag, found);
    return found;
}

void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    out.clear();
    detail::ForEachObject([&](GameObject& object) {
        if (IsLiveWithTag(object, tag)) out.push_back(&object);
        return true;
    });
}

namespace detail {

const std::vector<Transform*>& ChildrenOf(const GameObject& object) { return object.transform().children(); }

const GameObject* ParentObjectOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
}

GameObject& ObjectOf(const Transform& transform) { return transform.gameObject(); }

}  // namespace detail
}  // namespace engine
