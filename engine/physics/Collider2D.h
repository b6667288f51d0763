#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

namespace detail {
struct ColliderRecord;
}

/// The shape of an object for physics (base of BoxCollider2D, CircleCollider2D, PolygonCollider2D).
///
/// A collider joins the nearest Rigidbody2D on its object or a parent; without one it is static (it has
/// a static body of its own that follows its transform when code moves it). If that nearest rigidbody is
/// disabled, the collider waits, out of the world, until it is back. Sizes are in the object's local
/// units and scale with its lossy scale; `offset` moves the shape in those units.
///
/// While the component is active and enabled its shapes are in the world; disabling it (or its object)
/// removes them, and the contacts they had end with exit callbacks (see PhysicsWorld for who receives
/// them). A trigger (`isTrigger`) reports OnTriggerEnter2D/Exit2D and pushes nothing.
///
/// Material: `friction` (Box2D mixes two as the square root of their product) and `bounciness`
/// (restitution 0..1; the larger of two wins; contacts slower than 1 m/s do not bounce).
///
/// Scene fields, for every collider: isTrigger, offset, friction, bounciness.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 offset);

    /// The rigidbody carrying this collider, or null for a static one.
    Rigidbody2D* attachedRigidbody() const;
    /// Whether this collider touches `other` now (as of the last step).
    bool IsTouching(const Collider2D& other) const;
    /// Whether a world point lies inside one of this collider's shapes.
    bool OverlapPoint(Vec2 worldPoint) const;
    /// Whether the collider has shapes in the world now.
    bool isInWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Appends this collider's convex pieces, mapped through `frame` into body space (for the physics
    /// bridge, which makes the Box2D shapes of them).
    virtual void BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const = 0;

protected:
    Collider2D() = default;

    /// Subclass setters call this after changing their geometry; the shapes are rebuilt at once.
    void GeometryChanged();

    template <class T>
    static void DescribeCollider(Fields<T>& fields) {
        fields.template Setting<bool>("isTrigger", &Collider2D::isTrigger_)
            .template Setting<Vec2>("offset", &Collider2D::offset_)
            .template Setting<float>("friction", &Collider2D::friction_)
            .template Setting<float>("bounciness", &Collider2D::bounciness_);
    }

private:
    const detail::ColliderRecord* record() const;

    bool isTrigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    /// The world that keeps this collider's record, from its first OnEnable.
    Ref<PhysicsWorld> world_;
};

}  // namespace engine
