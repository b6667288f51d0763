#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace game {

/// Lets the colliders on its own object pass through the colliders of every object tagged `tag` (and of
/// their children), from when it starts; objects tagged later are not covered. Bosses and the field's
/// side walls carry one for "Flipper". A boss body is held in place and moved only by placing it, so its
/// ram would shove the rabbit's ears or legs off their hinges and keep them there while it rests; a
/// resting leg reaches into a side wall as soon as the rabbit is off the middle. The rabbit's own body
/// still touches the boss (its contact damage is unchanged), and eggs still meet both.
class IgnoreContactsWithTag : public engine::Component {
public:
    std::string tag = "Flipper";

    void Start() override;
    static void Describe(engine::Fields<IgnoreContactsWithTag>& fields);
};

}  // namespace game
