/*
 * Moves one cloud and removes it once it leaves the field. Start draws the sideways speed and
 * direction and looks up the damage controller; Update then reads these each frame, applies the
 * fall and the drift, and tests the new position against the limits.
 */
#include "game/enemies/KumoMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

#include "game/player/PlayerDamageController.h"

namespace game {

ENGINE_COMPONENT(KumoMove)

void KumoMove::Describe(engine::Fields<KumoMove>& fields) {
    fields.Setting("fallSpeed", &KumoMove::fallSpeed)
        .Setting("minMoveSpeed", &KumoMove::minMoveSpeed)
        .Setting("maxMoveSpeed", &KumoMove::maxMoveSpeed)
        .Setting("destroyYPosition", &KumoMove::destroyYPosition)
        .Setting("destroyXPosition", &KumoMove::destroyXPosition)
        .Private("moveSpeed", &KumoMove::moveSpeed)
        .Private("moveDirection", &KumoMove::moveDirection)
        .Private("damageController", &KumoMove::damageController);
}

void KumoMove::Start() {
    // Overwrites whatever value the scene gave moveSpeed; the same goes for moveDirection below,
    // where a draw of 0 means left and 1 means right.
    moveSpeed = engine::Random::Range(minMoveSpeed, maxMoveSpeed);
    moveDirection = engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;

    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player")) {
        damageController = player->GetComponent<PlayerDamageController>();
    }
    if (!damageController) engine::Log::Error("KumoMove: PlayerDamageControllerがみつかりませんでした");
    if (!gameObject().GetComponent<engine::SpriteRenderer>()) {
        engine::Log::Error("KumoMove: SpriteRenderer component not found on " + gameObject().name() + ".");
    }
}

void KumoMove::Update() {
    float speed = fallSpeed;
    // The reference is tested every frame, so without a controller the cloud simply keeps its
    // plain fallSpeed.
    if (const PlayerDamageController* damage = damageController.Get(); damage && damage->IsDamageTime()) {
        speed = fallSpeed * damage->DamageDistanceMultiplier();
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform& own = transform();
    own.Translate(own.TransformDirection(engine::Vec3{0.0f, -1.0f, 0.0f}) * (speed * dt));
    own.Translate(own.right() * (moveDirection * moveSpeed * dt));

    const engine::Vec3 position = own.position();
    // Height is tested upwards only, so a sinking cloud is ended by the sideways limits. The
    // position was read after both moves, so this frame's step counts.
    if (position.y > destroyYPosition || position.x > destroyXPosition || position.x < -destroyXPosition) {
        engine::Destroy(gameObject());
    }
}

}  // namespace game
