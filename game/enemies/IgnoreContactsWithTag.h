#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>

namespace game {

/// Lets the colliders on its own object pass through the colliders of every object tagged `tag` (and of
/// their children), from when it starts. A boss carries one for "Flipper": its ram would otherwise
/// shove the rabbit's ears or legs off their hinges and leave them there while it rests, since a boss
/// body is held in place and moved only by placing it. The rabbit's own body still touches the boss, so
/// its contact rules are unchanged. Objects tagged later are not covered.
class IgnoreContactsWithTag : public engine::Component {
public:
    std::string tag = "Flipper";

    void Start() override;
    static void Describe(engine::Fields<IgnoreContactsWithTag>& fields);
};

}  // namespace game
