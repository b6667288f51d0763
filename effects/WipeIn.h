#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/scene/FieldsFwd.h"

#include <array>
#include <string_view>
#include <utility>

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

/// Slides a UI element in from beyond the left or right edge of the screen, once, when it first
/// starts: from x = -width (`Left`) or x = width + the screen's width in pixels (`Right`), at its own
/// anchored y, linearly to anchored x 0 over 1 / `slideSpeed` seconds; `SlideInAgain` repeats it.
class WipeIn : public engine::Component {
public:
    enum class SlideDirection { Left = 0, Right = 1 };

    engine::Ref<engine::RectTransform> imageRectTransform;
    /// The slide lasts 1 / slideSpeed seconds.
    float slideSpeed = 1.0f;
    SlideDirection slideDirection = SlideDirection::Left;
    /// Where the slide starts, as an anchored position (run-time state).
    engine::Vec2 offScreenPosition;

    /// Puts the element beyond its edge again and slides it in anew, stopping a slide still running: a
    /// panel that opens more than once calls it each time it opens. Without `imageRectTransform`
    /// nothing moves.
    void SlideInAgain();

    void Start() override;
    static void Describe(engine::Fields<WipeIn>& fields);

private:
    void SetOffScreenPosition();
    /// Stops a slide of this component that is still running and starts it again.
    void SlideIn();
    engine::Sequence Slide();

    engine::SequenceHandle slide_;
};

}  // namespace game

template <>
struct engine::EnumNames<game::WipeIn::SlideDirection> {
    static constexpr std::array<std::pair<std::string_view, game::WipeIn::SlideDirection>, 2> values{{
        {"Left", game::WipeIn::SlideDirection::Left},
        {"Right", game::WipeIn::SlideDirection::Right},
    }};
};
