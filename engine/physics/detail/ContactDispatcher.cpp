/*
 * Turns a recorded contact event into enter and exit callbacks, first for side a and then for side
 * b. Each side's callbacks go to the components on the collider's object, then to those on its
 * rigidbody's object if that is a different one. Callbacks may destroy or deactivate objects, so
 * references are resolved again and receivers checked again as the delivery goes on.
 */
#include "engine/physics/detail/ContactDispatcher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine::detail {
namespace {

bool CanReceive(const GameObject& object) { return !object.IsBeingDestroyed() && object.activeInHierarchy(); }

}  // namespace

template <class Call>
void ContactDispatcher::ForEachComponent(GameObject& object, Call&& call) {
    // Components added by a callback join from the next event; a callback that deactivates or destroys
    // the object stops the rest of it from hearing about this one.
    const auto& components = object.components();
    const std::size_t count = components.size();
    // The list is live and a callback may change it: count leaves out components added meanwhile,
    // and the size check stops the loop if the list has shrunk.
    for (std::size_t i = 0; i < count && i < components.size(); ++i) {
        if (!CanReceive(object)) return;
        Component* component = components[i].get();
        if (component->IsBeingDestroyed()) continue;
        call(*component);
    }
}

template <class Call>
void ContactDispatcher::ForEachReceiver(Collider2D& ours, Rigidbody2D* ourBody, Call&& call) {
    GameObject& own = ours.gameObject();
    // Hold the rigidbody's object by Ref: a callback on the collider's object may destroy anything.
    Ref<GameObject> bodyObject;
    // Left empty when the rigidbody sits on the collider's own object, so its components do not
    // hear the event twice.
    if (ourBody && &ourBody->gameObject() != &own) bodyObject = &ourBody->gameObject();
    if (CanReceive(own)) ForEachComponent(own, call);
    if (GameObject* other = bodyObject.Get(); other && CanReceive(*other)) ForEachComponent(*other, call);
}

void ContactDispatcher::DeliverTrigger(Collider2D& ours, Rigidbody2D* ourBody, Collider2D& other, bool enter) {
    Ref<Collider2D> otherRef = &other;
    Runtime& runtime = Runtime::Current();
    ForEachReceiver(ours, ourBody, [&](Component& component) {
        // Looked up for each component, because an earlier callback may have destroyed the other
        // collider; the remaining components are then skipped.
        Collider2D* live = otherRef.Get();
        if (!live) return;
        if (enter) {
            runtime.Guard(&component, "OnTriggerEnter2D", [&] { component.OnTriggerEnter2D(*live); });
        } else {
            runtime.Guard(&component, "OnTriggerExit2D", [&] { component.OnTriggerExit2D(*live); });
        }
    });
}

void ContactDispatcher::DeliverCollision(Collider2D& ours, Rigidbody2D* ourBody, const Collision2D& collision,
                                         bool enter) {
    Runtime& runtime = Runtime::Current();
    ForEachReceiver(ours, ourBody, [&](Component& component) {
        if (enter) {
            runtime.Guard(&component, "OnCollisionEnter2D", [&] { component.OnCollisionEnter2D(collision); });
        } else {
            runtime.Guard(&component, "OnCollisionExit2D", [&] { component.OnCollisionExit2D(collision); });
        }
    });
}

void ContactDispatcher::Deliver(const ContactEvent& event) {
    if (event.trigger) {
        // A trigger callback names the other collider by reference, so both must still exist.
        if (Collider2D* a = event.a.Get()) {
            if (Collider2D* b = event.b.Get()) DeliverTrigger(*a, event.bodyA.Get(), *b, event.enter);
        }
        // Both are looked up again, since the callbacks for side a may have destroyed either one.
        if (Collider2D* b = event.b.Get()) {
            if (Collider2D* a = event.a.Get()) DeliverTrigger(*b, event.bodyB.Get(), *a, event.enter);
        }
        return;
    }

    // In each Collision2D, collider_ is the other party and otherCollider_ is the receiver's own.
    // Side b gets the same data with the roles swapped and the velocity negated, so (3, 0) for a
    // reads (-3, 0) for b.
    Collision2D forA;
    forA.collider_ = event.b;
    forA.otherCollider_ = event.a;
    forA.rigidbody_ = event.bodyB;
    forA.otherRigidbody_ = event.bodyA;
    forA.contactCount_ = event.pointCount;
    forA.relativeVelocity_ = event.relativeVelocity;
    Collision2D forB = forA;
    forB.collider_ = event.a;
    forB.otherCollider_ = event.b;
    forB.rigidbody_ = event.bodyA;
    forB.otherRigidbody_ = event.bodyB;
    forB.relativeVelocity_ = -event.relativeVelocity;
    for (int i = 0; i < event.pointCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Box2D's normal points from a to b; each side reads it pointing towards itself.
        forA.contacts_[at] = {event.points[at], -event.normal};
        forB.contacts_[at] = {event.points[at], event.normal};
    }
    // Unlike a trigger, a collision needs only the receiving collider to exist, so a survivor
    // still hears the exit when the other one is gone.
    if (Collider2D* a = event.a.Get()) DeliverCollision(*a, event.bodyA.Get(), forA, event.enter);
    if (Collider2D* b = event.b.Get()) DeliverCollision(*b, event.bodyB.Get(), forB, event.enter);
}

}  // namespace engine::detail
