/*
 * Resolves the Refs of a contact report: dereferencing throws once the collider is gone, whereas
 * the rigidbody accessors use Get and give null, for a static collider or a destroyed body alike.
 */
#include "engine/physics/Collision2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

Collider2D& Collision2D::collider() const { return *collider_; }

Collider2D& Collision2D::otherCollider() const { return *otherCollider_; }

GameObject& Collision2D::gameObject() const { return collider_->gameObject(); }

Transform& Collision2D::transform() const { return collider_->transform(); }

Rigidbody2D* Collision2D::rigidbody() const { return rigidbody_.Get(); }

Rigidbody2D* Collision2D::otherRigidbody() const { return otherRigidbody_.Get(); }

}  // namespace engine
