/*
 * Pairs each collider on this object with each one found under the tagged objects, once at start,
 * and has the physics ignore every pair.
 */
#include "game/enemies/IgnoreContactsWithTag.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Registry.h"

#include <vector>

namespace game {

ENGINE_COMPONENT(IgnoreContactsWithTag)

void IgnoreContactsWithTag::Describe(engine::Fields<IgnoreContactsWithTag>& fields) {
    fields.Setting("tag", &IgnoreContactsWithTag::tag);
}

void IgnoreContactsWithTag::Start() {
    // Taken from this object alone, while the tagged side includes children: a collider on a child
    // of this object is not covered.
    const std::vector<engine::Collider2D*> own = gameObject().GetComponents<engine::Collider2D>();
    for (engine::GameObject* tagged : engine::GameObject::FindGameObjectsWithTag(tag)) {
        for (engine::Collider2D* theirs : tagged->GetComponentsInChildren<engine::Collider2D>(true)) {
            for (engine::Collider2D* mine : own) engine::Physics2D::IgnoreCollision(*mine, *theirs);
        }
    }
}

}  // namespace game
