#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/detail/Affine.h"

#include <cstdint>
#include <vector>

namespace engine {

/// Position, rotation about z (degrees) and scale of an object, relative to its parent. Every object
/// has exactly one, created with it and removed with it. World values are derived on demand and
/// remembered until any transform changes.
class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position);
    /// Rotation about z in degrees, as the Euler angles (0, 0, z).
    float localRotationZ() const { return localRotationZ_; }
    void SetLocalRotationZ(float degrees);
    Vec3 localEulerAngles() const { return {0.0f, 0.0f, localRotationZ_}; }
    void SetLocalEulerAngles(Vec3 euler) { SetLocalRotationZ(euler.z); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale);

    Vec3 position() const;
    void SetPosition(Vec3 position);
    /// World rotation about z in degrees (the sum along the parent chain).
    float rotationZ() const;
    void SetRotationZ(float degrees);
    Vec3 eulerAngles() const { return {0.0f, 0.0f, rotationZ()}; }
    void SetEulerAngles(Vec3 euler) { SetRotationZ(euler.z); }
    /// The product of the scales along the parent chain.
    Vec3 lossyScale() const;

    void Translate(Vec3 delta) { SetPosition(position() + delta); }

    /// Local point to world point, and back.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Local direction to world direction (rotation only).
    Vec3 TransformDirection(Vec3 local) const;
    /// The world direction of the local x and y axes.
    Vec3 right() const { return TransformDirection(Vec3::Right()); }
    Vec3 up() const { return TransformDirection(Vec3::Up()); }

    Transform* parent() const { return parent_; }
    /// Re-parents this transform. With `worldPositionStays` the world position, rotation and scale are
    /// kept; otherwise the local values are. Children of another scene move into the parent's scene.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    /// The direct child with that name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root();
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;

    /// The local-to-world matrix (see `detail::Affine`), worked out again only when a transform changed
    /// since.
    const detail::Affine& localToWorld() const;

    /// Counts every change of this transform's local values; physics and renderers compare it to notice
    /// moves made by code.
    std::uint32_t version() const { return version_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Scene;

    void DetachFromParent();
    /// Marks a change of the local values or the parent.
    void Changed();

    Vec3 localPosition_;
    float localRotationZ_ = 0.0f;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint32_t version_ = 0;
    mutable detail::Affine local_;
    mutable bool localValid_ = false;
    mutable detail::Affine world_;
    mutable std::uint64_t worldEpoch_ = 0;
};

}  // namespace engine
