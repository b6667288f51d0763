/*
 * Gives the physics tests a component that writes down each contact callback and can then run a
 * test's own hook, plus a scene text with a probe on both the ball and the ground. Each callback
 * adds a record first and calls the hook second, so the record shows the state before the hook
 * changed anything. Tests read the records afterwards through the counting and lookup helpers.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::testing {

/// Records every contact callback its object receives, with what the callback could see then.
class PhysicsProbe : public Component {
public:
    // Holds copies, names included, so a record stays readable after the other object has been
    // destroyed.
    struct Record {
        std::string kind;   // "CollisionEnter", "CollisionExit", "TriggerEnter", "TriggerExit"
        std::string other;  // the other object's name
        Vec2 ownVelocity;   // our rigidbody's velocity during the callback
        Vec2 normal;        // first contact normal (collisions with points)
        int contactCount = 0;
        Vec2 relativeVelocity;
    };

    std::vector<Record> records;
    // Optional hooks, skipped when empty. They run inside the engine's callback, so a test can act
    // in the middle of the contact round.
    std::function<void(PhysicsProbe&, const Collision2D&)> onCollisionEnter;
    std::function<void(PhysicsProbe&, Collider2D&)> onTriggerEnter;

    void OnCollisionEnter2D(const Collision2D& collision) override {
        Add("CollisionEnter", collision);
        if (onCollisionEnter) onCollisionEnter(*this, collision);
    }
    void OnCollisionExit2D(const Collision2D& collision) override { Add("CollisionExit", collision); }
    void OnTriggerEnter2D(Collider2D& other) override {
        // A trigger callback hands over just the other collider, so normal, contact count and
        // relative velocity stay zero.
        records.push_back({"TriggerEnter", other.gameObject().name(), OwnVelocity(), {}, 0, {}});
        if (onTriggerEnter) onTriggerEnter(*this, other);
    }
    void OnTriggerExit2D(Collider2D& other) override {
        records.push_back({"TriggerExit", other.gameObject().name(), OwnVelocity(), {}, 0, {}});
    }

    int Count(std::string_view kind) const {
        int n = 0;
        for (const Record& r : records) n += r.kind == kind ? 1 : 0;
        return n;
    }
    // Returns the earliest record of that kind, or null if there is none. The pointer goes into
    // the vector, so a later callback that adds a record can invalidate it.
    const Record* First(std::string_view kind) const {
        for (const Record& r : records) {
            if (r.kind == kind) return &r;
        }
        return nullptr;
    }
    // Lists the records in order of arrival, for example "CollisionEnter(Ground)
    // CollisionExit(Ground) ", for failure messages.
    std::string Kinds() const {
        std::string text;
        for (const Record& r : records) text += r.kind + "(" + r.other + ") ";
        return text;
    }

    static void Describe(Fields<PhysicsProbe>&) {}

private:
    Vec2 OwnVelocity() const {
        // Searches up through the parents, so a probe on a child collider reports the velocity of
        // the body that carries it. With no body at all, as on the static ground, it is zero.
        const Rigidbody2D* body = gameObject().GetComponentInParent<Rigidbody2D>();
        return body ? body->velocity() : Vec2{};
    }
    void Add(const char* kind, const Collision2D& collision) {
        Record record{kind, collision.gameObject().name(), OwnVelocity(),
                      {},   collision.contactCount(),      collision.relativeVelocity()};
        // The first contact may only be read if there is one; otherwise the normal stays zero.
        if (collision.contactCount() > 0) record.normal = collision.GetContact(0).normal;
        records.push_back(record);
    }
};

/// A static ground box whose top is at y = 0 and a ball of radius 0.25 whose bottom is 1.25 above it.
inline constexpr const char* kBallOverGroundScene = R"({
  "objects": [
    {"id": "ground", "name": "Ground", "transform": {"position": [0, -0.5]},
     "components": [{"type": "BoxCollider2D", "size": [10, 1]}, {"type": "PhysicsProbe"}]},
    {"id": "ball", "name": "Ball", "transform": {"position": [0, 1.5]},
     "components": [{"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.25},
                    {"type": "PhysicsProbe"}]}
  ]
})";

}  // namespace engine::testing
