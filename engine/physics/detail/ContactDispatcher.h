#pragma once

#include "engine/physics/detail/ContactEvent.h"

namespace engine {
class Collider2D;
class Collision2D;
class GameObject;
class Rigidbody2D;
}  // namespace engine

namespace engine::detail {

/// Turns one recorded contact event into the component callbacks of both sides (PhysicsWorld.h states
/// who receives them). Called with the Box2D world unlocked; callbacks may change anything.
class ContactDispatcher {
public:
    static void Deliver(const ContactEvent& event);

private:
    static void DeliverTrigger(Collider2D& ours, Rigidbody2D* ourBody, Collider2D& other, bool enter);
    static void DeliverCollision(Collider2D& ours, Rigidbody2D* ourBody, const Collision2D& collision, bool enter);
    /// Calls `call(component)` on every live component of the collider's object and of its rigidbody's
    /// object when that is another one.
    template <class Call>
    static void ForEachReceiver(Collider2D& ours, Rigidbody2D* ourBody, Call&& call);
    template <class Call>
    static void ForEachComponent(GameObject& object, Call&& call);
};

}  // namespace engine::detail
