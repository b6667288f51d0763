#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <memory>

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace game {

class Boss;
class MoveWithinArea;

/// The boss's faces over its idle animation: the attack picture while its mover attacks, the pain
/// picture for `painSeconds` after each hit and from its death on. Runs after the frame's other work,
/// so it wins over the picture switcher; when no face is due it puts back the last idle picture.
class BossPose : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<Boss> boss;
    /// Optional: a boss that never attacks has none.
    engine::Ref<MoveWithinArea> moveWithinArea;
    std::shared_ptr<const engine::Sprite> painSprite;
    std::shared_ptr<const engine::Sprite> attackSprite;
    float painSeconds = 0.4f;

    void LateUpdate() override;
    static void Describe(engine::Fields<BossPose>& fields);

private:
    std::shared_ptr<const engine::Sprite> DueFace();

    int lastHealth_ = -1;
    float painLeft_ = 0.0f;
    /// The idle picture under the face shown now.
    std::shared_ptr<const engine::Sprite> idle_;
};

}  // namespace game
