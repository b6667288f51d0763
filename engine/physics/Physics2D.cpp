/*
 * Forwards gravity and ignored pairs to the current runtime's physics world, and answers point and
 * ray queries through Box2D callbacks. Each query builds a callback object on the stack, lets
 * Box2D feed it fixtures, and reads the result from it afterwards.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Box2DConvert.h"

#include <box2d/box2d.h>

#include <cmath>

namespace engine {

using detail::FromB2;
using detail::ToB2;

namespace {

// Box2D's tree asserts on an endless ray; this is far beyond any field the game shows.
constexpr float kLongestRay = 1.0e5f;

PhysicsWorld& World() { return Runtime::Current().GetSystem<PhysicsWorld>(); }

Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

class PointQuery final : public b2QueryCallback {
public:
    explicit PointQuery(b2Vec2 point) : point_(point) {}
    bool ReportFixture(b2Fixture* fixture) override {
        // The tree reports fixtures by bounding box, so the exact shape is tested here. Returning
        // true continues the search, false ends it.
        if (!fixture->TestPoint(point_)) return true;
        found = ColliderOf(fixture);
        return found == nullptr;
    }
    Collider2D* found = nullptr;

private:
    b2Vec2 point_;
};

class NearestRay final : public b2RayCastCallback {
public:
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Collider2D* collider = ColliderOf(fixture);
        // -1 tells Box2D to skip this fixture and go on with the ray unclipped.
        if (!collider) return -1.0f;
        hit.collider = collider;
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        return fraction;  // clip the ray here: only something nearer can follow
    }
    RaycastHit2D hit;
};

}  // namespace

Vec2 Physics2D::gravity() { return World().gravity(); }

void Physics2D::SetGravity(Vec2 gravity) { World().SetGravity(gravity); }

void Physics2D::IgnoreCollision(Collider2D& a, Collider2D& b, bool ignore) { World().IgnoreCollision(a, b, ignore); }

bool Physics2D::GetIgnoreCollision(const Collider2D& a, const Collider2D& b) {
    return World().IsIgnoringCollision(a, b);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point) {
    const b2Vec2 at = ToB2(point);
    PointQuery query(at);
    b2AABB box;
    // The margin only widens the choice of candidates; TestPoint still decides with the exact
    // point.
    box.lowerBound = at - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = at + b2Vec2(b2_linearSlop, b2_linearSlop);
    World().native().QueryAABB(&query, box);
    return query.found;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance) {
    const Vec2 unit = direction.Normalized();
    // Box2D asserts on a ray of zero length. Written as a negation, the distance test also rejects
    // NaN.
    if (unit.SqrMagnitude() == 0.0f || !(distance > 0.0f)) return {};
    const float length = std::isfinite(distance) ? std::min(distance, kLongestRay) : kLongestRay;
    NearestRay ray;
    World().native().RayCast(&ray, ToB2(origin), ToB2(origin + unit * length));
    // The fraction refers to the shortened ray, not to the distance asked for: with an infinite
    // distance, length is 100000 and a fraction of 0.0001 means 10 units.
    if (ray.hit) ray.hit.distance = ray.hit.fraction * length;
    return ray.hit;
}

}  // namespace engine
