#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

struct DifficulityParamDataCenter;
class PlayerHealth;

/// A bird, on a child of the bird's root object: every frame it flies `birdSpeed` units per second (the
/// difficulty table's row for the stored difficulty, read each frame) along its own up axis, and once its
/// world y is above `destroyYCoordinate` it destroys the root with itself. When the rabbit (tag "Player")
/// enters its trigger it deals one hit through `PlayerHealth` (which counts only in `Main` outside damage
/// time) and hides its sprite; it keeps flying, unseen, until it is removed.
class FlyingBird : public engine::Component {
public:
    std::shared_ptr<DifficulityParamDataCenter> difficulityParam;
    float destroyYCoordinate = 10.0f;
    /// Found in the scene at start.
    engine::Ref<PlayerHealth> playerHealth;
    /// The bird's own sprite renderer, taken at start.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    static void Describe(engine::Fields<FlyingBird>& fields);

private:
    /// Units per second; 0 (with one error line) when the table or its row is missing.
    float BirdSpeed();

    bool reportedNoSpeed_ = false;
};

}  // namespace game
