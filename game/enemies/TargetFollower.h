#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

/// Keeps its object at a fixed local offset from `target`: the offset is taken at start (own local
/// position minus the target's), and every frame the own local position becomes the target's plus that
/// offset. `anchor`, when set, is dragged onto the target's local position each frame. Without a target
/// nothing moves.
class TargetFollower : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> anchor;
    engine::Vec3 localOffset;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<TargetFollower>& fields);
};

}  // namespace game
