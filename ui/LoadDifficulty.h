#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// The opening's skip button: it switches on `Load`, which holds the transition into the game.
class LoadDifficulty : public engine::Component {
public:
    engine::Ref<engine::GameObject> Load;

    void pushSkipButton();

    static void Describe(engine::Fields<LoadDifficulty>& fields);
};

}  // namespace game
