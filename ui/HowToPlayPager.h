#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include "ui/HowToPlayPage.h"

#include <vector>

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

/// The how-to-play overlay: one page at a time, a picture (shown at its own pixel size) and a text,
/// with previous and next buttons that hide themselves at the first and last page and a close button.
/// Every opening starts at the first page. The pager's object is the overlay: `Open` activates it,
/// `Close` deactivates it. Every reference is optional.
class HowToPlayPager : public engine::Component {
public:
    engine::Ref<engine::Image> mainImage;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Button> prevButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> closeButton;
    /// Fades and blocks the whole overlay as one.
    engine::Ref<engine::CanvasGroup> canvasGroup;
    std::vector<HowToPlayPage> pages;
    /// The page shown; run-time state.
    int currentIndex = 0;

    /// Shows the pager at its first page, in front of everything else on its canvas (scenes wire a button
    /// to it).
    void Open();
    /// Hides the pager and forgets the page.
    void Close();

    /// Wires the buttons that are set and shows the first page, the first time the object is active.
    void Awake() override;
    static void Describe(engine::Fields<HowToPlayPager>& fields);

private:
    /// Shows page `index`, clamped to the pages there are; with no pages only hides the arrows.
    void SetPage(int index);
    void OnClickPrev();
    void OnClickNext();
    void OnClickClose();
};

}  // namespace game
