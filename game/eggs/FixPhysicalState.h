#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Keeps its object (an egg's picture, say) at a fixed offset from its parent's world position and at a
/// fixed world orientation, whatever the physics does to the parent. The offset is the local position
/// taken when the component is created, added to the parent's position as is: the parent's rotation and
/// scale do not move it.
class FixPhysicalState : public engine::Component {
public:
    bool fixPosition = true;
    bool fixRotation = true;
    /// Euler angles in degrees, taken when the component is created.
    engine::Vec3 own_initialRot;
    /// Local position, taken when the component is created.
    engine::Vec3 own_initialLocalPos;
    /// The parent's world position of the current frame.
    engine::Vec3 parent_pos;

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<FixPhysicalState>& fields);
};

}  // namespace game
