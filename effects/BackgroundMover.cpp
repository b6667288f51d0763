/*
 * Scrolls one background layer per frame and wraps it back once it has risen far enough. Update
 * first passes a chain of early returns (game over, no distance reference, no distance left), and
 * a frame that clears them moves the object's own transform. Speed is read fresh each frame and
 * scaled in a local copy, so the set value survives damage time.
 */
#include "effects/BackgroundMover.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"

namespace game {

ENGINE_COMPONENT(BackgroundMover)

void BackgroundMover::Describe(engine::Fields<BackgroundMover>& fields) {
    fields.Setting("Speed", &BackgroundMover::Speed)
        .Setting("distanceManager", &BackgroundMover::distanceManager)
        .Setting("damageController", &BackgroundMover::damageController);
}

void BackgroundMover::Update() {
    const engine::Ref<GameController> controller = GameController::Instance();
    // A missing controller does not stop the layer; the distance check below still decides.
    if (controller && controller->gameState() == GameState::GameOver) return;
    const DistanceManager* distance = distanceManager.Get();
    if (!distance) {
        // Without its distance the layer cannot tell whether the play still runs, so it stays.
        if (!reportedNoDistance_) {
            engine::Log::Error("[BackgroundMover] distanceManager is not set on " + gameObject().name() +
                               "; the layer stands still.");
            // Update runs every frame, so this flag limits the error to one line per component.
            reportedNoDistance_ = true;
        }
        return;
    }
    if (distance->currentDistance <= 0.0f) return;

    float speed = Speed;
    if (const PlayerDamageController* damage = damageController.Get(); damage && damage->IsDamageTime()) {
        // With Speed 2 and a multiplier of 1.5 the layer moves at 3 for this frame.
        speed *= damage->DamageDistanceMultiplier();
    }
    engine::Transform& own = transform();
    own.Translate(engine::Vec3{0.0f, speed * engine::Time::deltaTime(), 0.0f});
    // One drop per frame, as the band is far taller than a frame's step.
    if (own.position().y > kWrapTop) own.Translate(engine::Vec3{0.0f, -kWrapSpan, 0.0f});
}

}  // namespace game
