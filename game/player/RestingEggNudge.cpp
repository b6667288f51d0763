#include "game/player/RestingEggNudge.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace game {

ENGINE_COMPONENT(RestingEggNudge)

void RestingEggNudge::Describe(engine::Fields<RestingEggNudge>& fields) {
    fields.Setting("restSpeed", &RestingEggNudge::restSpeed)
        .Setting("restSeconds", &RestingEggNudge::restSeconds)
        .Setting("nudgeSpeed", &RestingEggNudge::nudgeSpeed)
        .Setting("ridgeHalfWidth", &RestingEggNudge::ridgeHalfWidth);
}

void RestingEggNudge::OnCollisionEnter2D(const engine::Collision2D& collision) {
    engine::Rigidbody2D* egg = collision.rigidbody();
    if (!egg || !collision.gameObject().CompareTag("Ball")) return;
    touching_.push_back({egg, 0.0f});
    // Landing on the ridge itself, an egg would only bounce up and down on it until it came to rest.
    if (std::fabs(egg->position().x - transform().position().x) < ridgeHalfWidth) Nudge(*egg);
}

void RestingEggNudge::Nudge(engine::Rigidbody2D& egg) {
    const float side = egg.position().x < transform().position().x ? -1.0f : 1.0f;
    egg.SetVelocity({side * nudgeSpeed, egg.velocity().y});
    egg.WakeUp();
}

void RestingEggNudge::OnCollisionExit2D(const engine::Collision2D& collision) {
    const engine::Rigidbody2D* egg = collision.rigidbody();
    std::erase_if(touching_, [egg](const Touching& entry) { return !entry.egg || entry.egg.Get() == egg; });
}

void RestingEggNudge::Update() {
    std::erase_if(touching_, [](const Touching& entry) { return !entry.egg; });
    for (Touching& entry : touching_) {
        engine::Rigidbody2D& egg = *entry.egg;
        const engine::Vec2 velocity = egg.velocity();
        if (velocity.Magnitude() >= restSpeed) {
            entry.resting = 0.0f;
            continue;
        }
        entry.resting += engine::Time::deltaTime();
        if (entry.resting < restSeconds) continue;
        Nudge(egg);
        entry.resting = 0.0f;
    }
}

}  // namespace game
