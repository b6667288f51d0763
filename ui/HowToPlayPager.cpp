/*
 * Shows one page of a list at a time and moves through it with buttons. The page changes made here
 * go through SetPage, which keeps the index in range, fills the picture and text, and decides
 * which arrows are visible. Awake connects the buttons through weak handles, while Open and Close
 * reset the index and switch the canvas group and the object together.
 */
#include "ui/HowToPlayPager.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <functional>

namespace game {

ENGINE_COMPONENT(HowToPlayPager)

namespace {

// Switches the button's whole object, so its children disappear with it.
void Show(const engine::Ref<engine::Button>& button, bool shown) {
    if (engine::Button* target = button.Get()) target->gameObject().SetActive(shown);
}

void Wire(const engine::Ref<engine::Button>& button, engine::Ref<HowToPlayPager> pager,
          void (HowToPlayPager::*handler)()) {
    engine::Button* target = button.Get();
    if (!target) return;
    // The pager may go before its buttons; a click after that does nothing.
    target->onClick.AddListener([pager, handler] {
        if (HowToPlayPager* own = pager.Get()) std::invoke(handler, own);
    });
}

}  // namespace

void HowToPlayPager::Describe(engine::Fields<HowToPlayPager>& fields) {
    fields.Setting("mainImage", &HowToPlayPager::mainImage)
        .Setting("descriptionText", &HowToPlayPager::descriptionText)
        .Setting("prevButton", &HowToPlayPager::prevButton)
        .Setting("nextButton", &HowToPlayPager::nextButton)
        .Setting("closeButton", &HowToPlayPager::closeButton)
        .Setting("canvasGroup", &HowToPlayPager::canvasGroup)
        .Setting("pages", &HowToPlayPager::pages)
        .Private("currentIndex", &HowToPlayPager::currentIndex)
        .Call("Open", &HowToPlayPager::Open)
        .Call("Close", &HowToPlayPager::Close);
}

void HowToPlayPager::Awake() {
    // Wired here and not in Open, since each opening would add another listener and one click
    // would then turn several pages.
    Wire(prevButton, this, &HowToPlayPager::OnClickPrev);
    Wire(nextButton, this, &HowToPlayPager::OnClickNext);
    Wire(closeButton, this, &HowToPlayPager::OnClickClose);
    SetPage(0);
}

void HowToPlayPager::SetPage(int index) {
    // Returns before `last` is worked out, which would be -1 without pages and give std::clamp
    // bounds in the wrong order.
    if (pages.empty()) {
        Show(prevButton, false);
        Show(nextButton, false);
        return;
    }
    const int last = static_cast<int>(pages.size()) - 1;
    // With three pages `last` is 2, so an index of 5 shows page 2 and -1 shows page 0.
    currentIndex = std::clamp(index, 0, last);
    const HowToPlayPage& page = pages[static_cast<std::size_t>(currentIndex)];
    if (engine::Image* image = mainImage.Get()) {
        image->sprite = page.image;
        // Must follow the sprite assignment, because the size is taken from the sprite now set.
        image->SetNativeSize();
    }
    if (engine::Text* text = descriptionText.Get()) text->text = page.description;
    // With a single page both tests fail, 0 > 0 and 0 < 0, so neither arrow is shown.
    Show(prevButton, currentIndex > 0);
    Show(nextButton, currentIndex < last);
}

void HowToPlayPager::OnClickPrev() {
    if (currentIndex > 0) SetPage(currentIndex - 1);
}

void HowToPlayPager::OnClickNext() {
    if (!pages.empty() && currentIndex < static_cast<int>(pages.size()) - 1) SetPage(currentIndex + 1);
}

void HowToPlayPager::OnClickClose() { Close(); }

void HowToPlayPager::Open() {
    currentIndex = 0;
    // The page is filled before the object is activated, so the page left from an earlier opening
    // is not seen first.
    SetPage(0);
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(1.0f);
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    // In front of everything else on its canvas (the quit button too), for the eye and the pointer.
    transform().SetAsLastSibling();
    gameObject().SetActive(true);
}

void HowToPlayPager::Close() {
    currentIndex = 0;
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetAlpha(0.0f);
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    gameObject().SetActive(false);
}

}  // namespace game
