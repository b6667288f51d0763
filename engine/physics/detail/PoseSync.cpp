/*
 * Detects transform poses that differ from the last synced one, turns away those Box2D cannot
 * take, and moves bodies. The synced pose belongs to the caller and is overwritten here only when
 * a pose is refused.
 */
#include "engine/physics/detail/PoseSync.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace engine::detail {
namespace {

bool IsFinite(Vec2 position, float rotation) {
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(rotation);
}

}  // namespace

void Teleport(b2Body& body, b2Vec2 position, float radians) {
    body.SetTransform(position, radians);
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    // Box2D refreshes contacts in the next step, so this list still names the bodies touched at
    // the old place.
    for (b2ContactEdge* edge = body.GetContactList(); edge; edge = edge->next) edge->other->SetAwake(true);
}

// Compares exactly, so the smallest move counts; z is ignored.
bool MovedFrom(Vec3 position, float rotation, Vec2 syncedPosition, float syncedRotation) {
    return position.x != syncedPosition.x || position.y != syncedPosition.y || rotation != syncedRotation;
}

bool AcceptPose(const Component& component, Vec2& syncedPosition, float& syncedRotation, Vec3 position,
                float rotation) {
    if (IsFinite(position.xy(), rotation)) return true;
    // NaN differs even from itself, so `MovedFrom` keeps reporting such a pose. Checking the
    // stored one keeps repeats silent.
    if (IsFinite(syncedPosition, syncedRotation)) {
        Log::Error("[Physics] " + component.Label() +
                   ": the transform was moved to a non-finite pose; its body stays where it was");
    }
    syncedPosition = position.xy();
    syncedRotation = rotation;
    return false;
}

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

}  // namespace engine::detail
