/*
 * Copies the chosen language's descriptions over the pager's own, and rewrites the visible text
 * when a page is on show. Start applies the stored index, and Update applies it again only when it
 * differs from `applied_`.
 */
#include "ui/HowToPlayTranslations.h"

#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "ui/ChosenLanguage.h"
#include "ui/HowToPlayPager.h"

namespace game {

ENGINE_COMPONENT(HowToPlayTranslations)

void HowToPlayTranslations::Language::Describe(engine::Fields<Language>& fields) {
    fields.Setting("descriptions", &Language::descriptions);
}

void HowToPlayTranslations::Describe(engine::Fields<HowToPlayTranslations>& fields) {
    fields.Setting("pager", &HowToPlayTranslations::pager).Setting("languages", &HowToPlayTranslations::languages);
}

void HowToPlayTranslations::Start() { Apply(ChosenLanguageIndex()); }

void HowToPlayTranslations::Update() {
    const int stored = ChosenLanguageIndex();
    if (stored != applied_) Apply(stored);
}

void HowToPlayTranslations::Apply(int langID) {
    // Recorded before the checks, so a language that cannot be applied is tried once and not again
    // every frame.
    applied_ = langID;
    HowToPlayPager* target = pager.Get();
    if (!target || langID < 0 || static_cast<std::size_t>(langID) >= languages.size()) return;
    const std::vector<std::string>& texts = languages[static_cast<std::size_t>(langID)].descriptions;
    // All or nothing: three texts for four pages change no page, which avoids mixing languages;
    // surplus texts are ignored.
    if (texts.size() < target->pages.size()) return;
    for (std::size_t i = 0; i < target->pages.size(); ++i) target->pages[i].description = texts[i];
    const int shown = target->currentIndex;
    // The label is written directly because changing the page data alone does not redraw the open
    // page.
    if (engine::Text* label = target->descriptionText.Get();
        label && shown >= 0 && static_cast<std::size_t>(shown) < target->pages.size()) {
        label->text = target->pages[static_cast<std::size_t>(shown)].description;
    }
}

}  // namespace game
