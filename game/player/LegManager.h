#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <vector>

namespace engine {
class PolygonCollider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class LegAngle;

/// Answers each close of a `LegAngle` by showing a separate pose object for `displayDuration` seconds,
/// while the normal leg pictures are faded out and their colliders switched off.
class LegManager : public engine::Component {
public:
    engine::Ref<LegAngle> legAngle;
    /// The pose shown while the flag is up.
    engine::Ref<engine::GameObject> openLeg;
    /// Seconds that the pose stays up.
    float displayDuration = 0.3f;
    std::vector<engine::Ref<engine::SpriteRenderer>> legParts;
    std::vector<engine::Ref<engine::PolygonCollider2D>> colliders;
    bool isDisplayingLeg = false;

    void Start() override;
    void Update() override;
    static void Describe(engine::Fields<LegManager>& fields);

private:
    /// Replaces the alpha of every leg part; an alpha of exactly 0 also switches the colliders off.
    void SetLegPartsAlpha(float alpha);
    void SetCollidersEnabled(bool enabled);
    engine::Sequence HideAfterDelay();
};

}  // namespace game
