#pragma once

#include "engine/core/Math.h"

#include <box2d/box2d.h>

namespace engine {
class Component;
class Transform;
}  // namespace engine

namespace engine::detail {

/// Moves a body to a pose set by code. Box2D's SetTransform wakes nothing, neither the body (a sleeping
/// one would stay asleep where it was put) nor what rests on it (a ball on a moved platform would hang
/// in the air), so both are woken here.
void Teleport(b2Body& body, b2Vec2 position, float radians);

/// Whether a transform's world pose differs from the pose the physics last left it in.
bool MovedFrom(Vec3 position, float rotation, Vec2 syncedPosition, float syncedRotation);

/// Whether a pose moved to by code can be given to Box2D, which asserts (and ends the program) on a
/// non-finite one. A refused pose keeps the body where it was, with one error line naming `component`:
/// it is taken as synced, so it is not seen again.
bool AcceptPose(const Component& component, Vec2& syncedPosition, float& syncedRotation, Vec3 position, float rotation);

/// How many parents the transform has.
int DepthOf(const Transform& transform);

}  // namespace engine::detail
