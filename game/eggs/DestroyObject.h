#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace game {

/// Clears the field when it starts: every object tagged "Chicken", then every object tagged "Ball".
class DestroyObject : public engine::Component {
public:
    void Start() override;

private:
    static void DestroyTaggedObjects(std::string_view tag);
};

}  // namespace game
