#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace game {

struct DifficulityParamDataCenter;

/// Dresses the game field for the stored difficulty when it starts: the row of "difficultyNum"
/// (default 0) in the difficulty table gives the sky picture and the tint of both forest layers. A
/// renderer that is not set is left out; a stored value outside the table ends the step with an error
/// line, leaving the field as the scene drew it.
class FieldSpriteChanger : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> bgSky;
    engine::Ref<engine::SpriteRenderer> forestFront;
    engine::Ref<engine::SpriteRenderer> forestBack;
    std::shared_ptr<DifficulityParamDataCenter> difficulityParam;

    void Start() override;
    static void Describe(engine::Fields<FieldSpriteChanger>& fields);
};

}  // namespace game
