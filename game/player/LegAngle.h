#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Swings the hinge on its own object between two pinned angles on a timer: open for `switchInterval`
/// seconds, then closed for as long, forever. Each close raises `openImage` for `LegManager` to answer.
class LegAngle : public engine::Component {
public:
    /// Replaced at start by the hinge on this object.
    engine::Ref<engine::HingeJoint2D> hinge;
    /// Degrees at which the hinge is pinned in the open phase.
    float openAngle = 45.0f;
    /// Degrees at which the hinge is pinned in the close phase.
    float closeAngle = 0.0f;
    /// Seconds between phase changes.
    float switchInterval = 1.0f;
    /// Working copy of the limits written to the hinge; both ends are always equal.
    engine::JointAngleLimits2D angleLimits{0.0f, 0.0f};
    /// Raised on each close phase; `LegManager` lowers it.
    bool openImage = false;

    void Start() override;
    static void Describe(engine::Fields<LegAngle>& fields);

private:
    void PinAt(float angle);
    engine::Sequence Swing();
};

}  // namespace game
