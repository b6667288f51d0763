#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// Pins its object's local position to `fixedLocalPosition` every frame, after every update, tween and
/// late update of the frame and before it is drawn, so no movement relative to the parent shows.
class KeepLocalPositionFixed : public engine::Component {
public:
    engine::Vec3 fixedLocalPosition;

    void FinalUpdate() override;
    static void Describe(engine::Fields<KeepLocalPositionFixed>& fields);
};

}  // namespace game
