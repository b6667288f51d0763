#pragma once

#include "engine/core/Math.h"

class b2RevoluteJoint;

namespace engine {
class HingeJoint2D;
}

namespace engine::detail {

/// The physics side of one HingeJoint2D, kept by the world from the component's first OnEnable until
/// it is destroyed; only the hinge bridge writes it. It outlives its Box2D joint so that a hinge that
/// leaves and comes back is pinned where it was first made.
struct HingeRecord {
    HingeJoint2D* owner = nullptr;
    /// Between OnEnable and OnDisable: the world lists it and makes its joint when it can.
    bool registered = false;
    b2RevoluteJoint* joint = nullptr;
    /// The connected anchor has been worked out (automatic anchors are kept after that) and is this.
    bool connectedAnchorResolved = false;
    Vec2 connectedAnchor;
    bool reportedMissingBody = false;
};

}  // namespace engine::detail
