/*
 * Slides two bars to mirrored heights and switches the play UI's opacity with them. Showing and
 * hiding share `MoveBars` and differ only in target height and alpha; since `Start` shows the
 * bars, the component begins letterboxed until `HideLetterbox` is called.
 */
#include "game/flow/LetterboxController.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"

namespace game {

ENGINE_COMPONENT(LetterboxController)

void LetterboxController::Describe(engine::Fields<LetterboxController>& fields) {
    fields.Setting("UIMainGroup", &LetterboxController::UIMainGroup)
        .Setting("_upper", &LetterboxController::_upper)
        .Setting("_lower", &LetterboxController::_lower)
        .Setting("_hiddenPos", &LetterboxController::_hiddenPos)
        .Setting("_shownPos", &LetterboxController::_shownPos)
        .Call("ShowLetterbox", &LetterboxController::ShowLetterbox)
        .Call("HideLetterbox", &LetterboxController::HideLetterbox);
}

void LetterboxController::Start() { ShowLetterbox(); }

void LetterboxController::ShowLetterbox() { MoveBars(_shownPos.y, 0.0f); }

void LetterboxController::HideLetterbox() { MoveBars(_hiddenPos.y, 1.0f); }

// One height serves both bars, mirrored around local y 0: an `upperY` of 400 sends the upper bar
// to 400 and the lower to -400.
void LetterboxController::MoveBars(float upperY, float uiAlpha) {
    engine::Tween::LocalMoveY(*_upper, upperY, 0.5f);
    engine::Tween::LocalMoveY(*_lower, -upperY, 0.5f);
    UIMainGroup->SetAlpha(uiAlpha);
}

}  // namespace game
