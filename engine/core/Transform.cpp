/*
 * Places objects in a parent-child tree and converts between local and world space. Only local
 * values are stored as truth; world placement is derived on demand and cached against a global
 * epoch that `Changed` advances, so code writing local fields or parent links must end in
 * `Changed`. Parent and child links are plain pointers, while ownership of the objects sits in the
 * scene, which is why reparenting across scenes also moves the owning pointers.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/StructureEpoch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

using detail::Affine;

// Counts every change of any transform's local values or parent: a world placement worked out while it
// stood still is still right. Transforms live on the main thread only.
std::uint64_t gPlacementEpoch = 1;

// A parent scale of zero cannot be undone, so the value is kept undivided: 3 by 0 gives 3, not
// infinity.
float SafeDivide(float value, float by) { return std::fabs(by) < 1.0e-12f ? value : value / by; }

// Lists a parent before its children, so a subtree moved in this order arrives in the new scene
// parent first.
void CollectSubtree(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform().children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

const Affine& Transform::localToWorld() const {
    // One change anywhere makes every cached `world_` stale, but `local_` has its own flag, so a
    // transform that did not change only has to be recombined with its parent.
    if (worldEpoch_ == gPlacementEpoch) return world_;
    if (!localValid_) {
        local_ = Affine::Local(localPosition_, localRotationZ_, localScale_);
        localValid_ = true;
    }
    // The recursion refreshes and stamps the ancestors too, so a sibling asked next in the same
    // epoch stops at the shared parent.
    world_ = parent_ ? parent_->localToWorld().Then(local_) : local_;
    worldEpoch_ = gPlacementEpoch;
    return world_;
}

void Transform::Changed() {
    ++version_;
    ++gPlacementEpoch;
    localValid_ = false;
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    Changed();
}

void Transform::SetLocalRotationZ(float degrees) {
    localRotationZ_ = degrees;
    Changed();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    Changed();
}

Vec3 Transform::position() const { return parent_ ? parent_->localToWorld().Apply(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 position) {
    SetLocalPosition(parent_ ? parent_->localToWorld().ApplyInverse(position) : position);
}

// A plain sum of degrees, never wrapped: 350 under a parent at 20 gives 370. Scale, even a
// negative one, has no influence.
float Transform::rotationZ() const {
    float sum = localRotationZ_;
    for (const Transform* t = parent_; t; t = t->parent_) sum += t->localRotationZ_;
    return sum;
}

void Transform::SetRotationZ(float degrees) { SetLocalRotationZ(parent_ ? degrees - parent_->rotationZ() : degrees); }

Vec3 Transform::lossyScale() const {
    Vec3 scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        scale = {scale.x * t->localScale_.x, scale.y * t->localScale_.y, scale.z * t->localScale_.z};
    }
    return scale;
}

Vec3 Transform::TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }

Vec3 Transform::InverseTransformPoint(Vec3 world) const { return localToWorld().ApplyInverse(world); }

// Applies rotation only, so neither position nor scale affects the result and z passes through. At
// 90 degrees, (1, 0, 0) becomes (0, 1, 0).
Vec3 Transform::TransformDirection(Vec3 local) const {
    float radians = rotationZ() * Mathf::kDeg2Rad;
    float cs = std::cos(radians);
    float sn = std::sin(radians);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y, local.z};
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    detail::MarkStructureChanged();
    Changed();
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // `IsChildOf` counts the transform itself, so this also refuses making it its own parent. A
    // cycle would keep the upward `parent_` loops from ending.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("[Engine] cannot parent '" + gameObject().name() + "' under its own child '" +
                   parent->gameObject().name() + "'");
        return;
    }
    // Read before detaching, because the world values and active state depend on the old parent.
    const Vec3 worldPosition = position();
    const float worldRotation = rotationZ();
    const Vec3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    DetachFromParent();
    parent_ = parent;
    detail::MarkStructureChanged();
    if (parent) parent->children_.push_back(this);

    // A null parent leaves the object in its present scene, now as a root.
    Scene* target = parent ? parent->gameObject().scene_ : gameObject().scene_;
    if (target && target != gameObject().scene_) {
        std::vector<GameObject*> subtree;
        CollectSubtree(gameObject(), subtree);
        Scene* source = gameObject().scene_;
        for (GameObject* moving : subtree) {
            auto& from = source->objects_;
            auto at = std::find_if(from.begin(), from.end(), [moving](const auto& p) { return p.get() == moving; });
            if (at == from.end()) continue;
            moving->scene_ = target;
            // Only the owning pointer moves, so the object's address and all pointers to it stay
            // valid. `at` survives the `push_back` because source and target are different vectors
            // here.
            target->objects_.push_back(std::move(*at));
            from.erase(at);
        }
    }

    if (worldPositionStays) {
        // Solves for the local values that reproduce the old world ones: world scale 6 under a
        // parent scale of 2 becomes 3, and world rotation 90 under 30 becomes 60. Without
        // `worldPositionStays` the local values stay and the object may jump.
        const Vec3 parentScale = parent ? parent->lossyScale() : Vec3::One();
        localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                       SafeDivide(worldScale.z, parentScale.z)};
        localRotationZ_ = parent ? worldRotation - parent->rotationZ() : worldRotation;
        localPosition_ = parent ? parent->InverseTransformPoint(worldPosition) : worldPosition;
    }
    Changed();

    // Compared only after links, scene and placement are settled, so the runtime is told about a
    // finished move, and only if the active state really flipped.
    const bool isActive = gameObject().activeInHierarchy();
    if (wasActive != isActive) {
        if (Runtime* runtime = Runtime::TryCurrent()) runtime->OnHierarchyActiveChanged(gameObject(), isActive);
    }
}

// Walks one level per segment, so "A/B" looks for B among the children of A. The first child with
// a matching name wins without backtracking: if it lacks B, the result is null even when a second
// A has one. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// For a root, the index counts only the roots before it: with objects A, a child of A, then B, B
// has index 1.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& objects = gameObject().scene()->objects();
        int index = 0;
        for (const auto& object : objects) {
            if (object->transform().parent_) continue;
            if (&object->transform() == this) return index;
            ++index;
        }
        return 0;
    }
    const auto& siblings = parent_->children_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is the scene's creation order
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after removal, so the size no longer includes this transform: with three siblings,
    // index 5 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
    Changed();
}

// The child count is one past the last place; `SetSiblingIndex` clamps it.
void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }

}  // namespace engine
