/*
 * Keeps one object at the distance from another that Start measures, with Update reapplying it
 * each frame.
 */
#include "game/enemies/TargetFollower.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(TargetFollower)

void TargetFollower::Describe(engine::Fields<TargetFollower>& fields) {
    fields.Setting("target", &TargetFollower::target)
        .Setting("anchor", &TargetFollower::anchor)
        .Setting("localOffset", &TargetFollower::localOffset);
}

void TargetFollower::Start() {
    if (const engine::Transform* followed = target.Get()) {
        // Replaces the scene's localOffset when a target is set: own x 5 and target x 3 store 2,
        // so a target at 4 puts this object at 6.
        localOffset = transform().localPosition() - followed->localPosition();
    }
}

void TargetFollower::Update() {
    const engine::Transform* followed = target.Get();
    if (!followed) return;
    // Local positions are combined without conversion, so both objects should share a parent for
    // the offset to hold on screen.
    transform().SetLocalPosition(followed->localPosition() + localOffset);
    if (engine::Transform* dragged = anchor.Get()) dragged->SetLocalPosition(followed->localPosition());
}

}  // namespace game
