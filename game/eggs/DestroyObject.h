#pragma once

#include "engine/core/Component.h"

namespace game {

/// Clears the field when it starts: every object tagged "Chicken", then every object tagged "Ball".
class DestroyObject : public engine::Component {
public:
    void Start() override;
};

}  // namespace game
