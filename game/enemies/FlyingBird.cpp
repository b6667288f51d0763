#include "game/enemies/FlyingBird.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"

#include "game/flow/DifficulityParamDataCenter.h"
#include "game/player/PlayerHealth.h"

#include <string>

namespace game {

ENGINE_COMPONENT(FlyingBird)

void FlyingBird::Describe(engine::Fields<FlyingBird>& fields) {
    fields.Setting("difficulityParam", &FlyingBird::difficulityParam)
        .Setting("destroyYCoordinate", &FlyingBird::destroyYCoordinate)
        .Private("playerHealth", &FlyingBird::playerHealth)
        .Private("spriteRenderer", &FlyingBird::spriteRenderer);
}

void FlyingBird::Start() {
    playerHealth = engine::FindObjectOfType<PlayerHealth>();
    if (!playerHealth) engine::Log::Error("PlayerHealth component not found in the scene.");
    spriteRenderer = gameObject().GetComponent<engine::SpriteRenderer>();
}

void FlyingBird::Update() {
    engine::Transform& own = transform();
    own.Translate(own.up() * (BirdSpeed() * engine::Time::deltaTime()));
    if (own.position().y > destroyYCoordinate) {
        engine::Transform* root = own.parent();
        engine::Destroy(root ? root->gameObject() : gameObject());
    }
}

float FlyingBird::BirdSpeed() {
    std::string problem;
    if (const DifficulityParam* row = DifficulityParamDataCenter::TryCurrentRow(difficulityParam.get(), problem))
        return static_cast<float>(row->birdSpeed);
    // A bird with no speed hangs in place, as one of a 0-speed row does; the line is written once, not
    // every frame.
    if (!reportedNoSpeed_) {
        engine::Log::Error("[FlyingBird] " + problem + " on " + gameObject().name() + "; the bird does not move.");
        reportedNoSpeed_ = true;
    }
    return 0.0f;
}

void FlyingBird::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    // Hidden first: a rabbit whose damage feedback is not wired throws from the hit, and the bird must
    // still vanish from view.
    if (engine::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->SetEnabled(false);
    if (PlayerHealth* health = playerHealth.Get()) health->TakeDamage();
}

}  // namespace game
