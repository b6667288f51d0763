/*
 * Copies one row of the difficulty table onto the scene's renderers, once, in `Start`.
 */
#include "effects/FieldSpriteChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"

#include "game/flow/DifficulityParamDataCenter.h"

namespace game {

ENGINE_COMPONENT(FieldSpriteChanger)

void FieldSpriteChanger::Describe(engine::Fields<FieldSpriteChanger>& fields) {
    fields.Setting("bgSky", &FieldSpriteChanger::bgSky)
        .Setting("forestFront", &FieldSpriteChanger::forestFront)
        .Setting("forestBack", &FieldSpriteChanger::forestBack)
        .Setting("difficulityParam", &FieldSpriteChanger::difficulityParam);
}

void FieldSpriteChanger::Start() {
    if (!difficulityParam) {
        engine::Log::Error("[FieldSpriteChanger] difficulityParam is not set on " + gameObject().name() +
                           "; the field keeps its pictures.");
        return;
    }
    // The row is fetched before a renderer is touched, so a failed lookup cannot leave the field
    // half changed.
    const DifficulityParam& row = difficulityParam->CurrentRow();
    if (engine::SpriteRenderer* sky = bgSky.Get()) sky->sprite = row.bgSky;
    // Both forest layers take the same `maskColor`, while the sky gets a new picture and keeps its
    // colour.
    if (engine::SpriteRenderer* front = forestFront.Get()) front->SetColor(row.maskColor);
    if (engine::SpriteRenderer* back = forestBack.Get()) back->SetColor(row.maskColor);
}

}  // namespace game
