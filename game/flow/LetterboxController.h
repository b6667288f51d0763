#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

/// Two bars that slide in above and below the picture while a cinematic phase runs, hiding the play UI.
class LetterboxController : public engine::Component {
public:
    engine::Ref<engine::CanvasGroup> UIMainGroup;
    engine::Ref<engine::Transform> _upper;
    engine::Ref<engine::Transform> _lower;
    /// Only y is used: the upper bar's local y when hidden; the lower bar uses minus this y.
    engine::Vec2 _hiddenPos;
    /// Only y is used: the upper bar's local y when shown; the lower bar uses minus this y.
    engine::Vec2 _shownPos;

    /// Slides the bars in over 0.5 s and hides the play UI at once.
    void ShowLetterbox();
    /// Slides the bars out over 0.5 s and shows the play UI at once.
    void HideLetterbox();

    void Start() override;
    static void Describe(engine::Fields<LetterboxController>& fields);

private:
    void MoveBars(float upperY, float uiAlpha);
};

}  // namespace game
