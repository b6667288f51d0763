#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/detail/ShapeGeometry.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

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
    bool isInWorld() const { return !fixtures_.empty(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    Collider2D() = default;

    /// Appends this collider's convex pieces, mapped through `frame` into body space.
    virtual void BuildShapes(const detail::ShapeFrame& frame, std::vector<detail::ConvexShape>& out) const = 0;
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
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0.0f;

    PhysicsWorld* world_ = nullptr;
    /// Between OnEnable and OnDisable: the world lists it and places it when it can.
    bool registered_ = false;
    bool hasIgnores_ = false;
    Ref<Rigidbody2D> attachedRigidbody_;
    /// The body the fixtures are on: the rigidbody's, or `ownBody_` for a static collider.
    b2Body* body_ = nullptr;
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    detail::ShapeFrame builtFrame_;
    /// For a static collider: its transform's pose when its body was last placed.
    Vec2 syncedPosition_;
    float syncedRotation_ = 0.0f;
};

}  // namespace engine
