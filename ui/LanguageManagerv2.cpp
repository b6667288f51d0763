/*
 * Keeps the current language index, moves it on request and writes it to the encrypted store, from
 * which other labels pick it up. Start loads the stored index, and SwitchLanguage wraps it, saves
 * it and refreshes the label. Both stop with a warning when the list is empty, so the code after
 * that can count on at least one language.
 */
#include "ui/LanguageManagerv2.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/ChosenLanguage.h"
#include "ui/detail/LanguageTexts.h"

namespace game {

ENGINE_COMPONENT(LanguageManagerv2)

namespace {
constexpr const char* kEmptyListWarning =
    "Language list is empty. Add the languages to the LanguageManagerv2 settings of this scene.";
}  // namespace

void LanguageManagerv2::LanguageItem::Describe(engine::Fields<LanguageItem>& fields) {
    fields.Setting("languageName", &LanguageItem::languageName).Setting("textToDisplay", &LanguageItem::textToDisplay);
}

void LanguageManagerv2::Describe(engine::Fields<LanguageManagerv2>& fields) {
    fields.Setting("languageList", &LanguageManagerv2::languageList)
        .Setting("currentLanguageIndex", &LanguageManagerv2::currentLanguageIndex)
        .Setting("targetText", &LanguageManagerv2::targetText)
        .Call("SwitchLanguage", &LanguageManagerv2::SwitchLanguage);
}

void LanguageManagerv2::Start() {
    if (languageList.empty()) {
        engine::Log::Warning(kEmptyListWarning);
        return;
    }
    // Taken over without clamping; the name and label lookups each check the index before using
    // it.
    currentLanguageIndex = ChosenLanguageIndex();
    RefreshText();
    engine::Log::Info("Current language: " + GetCurrentLanguageName());
}

bool LanguageManagerv2::IsValidIndex(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < languageList.size();
}

std::string LanguageManagerv2::GetCurrentLanguageName() const {
    if (!IsValidIndex(currentLanguageIndex)) return detail::kUnknownLanguage;
    return languageList[static_cast<std::size_t>(currentLanguageIndex)].languageName;
}

void LanguageManagerv2::SwitchLanguage(int direction) {
    if (languageList.empty()) {
        engine::Log::Warning(kEmptyListWarning);
        return;
    }
    const int count = static_cast<int>(languageList.size());
    // With three languages, 2 + 1 gives 3 and wraps to 0, while 0 - 1 gives -1 and wraps to 2. A
    // larger step is not carried over: 1 + 4 gives 5 and also lands on 0.
    currentLanguageIndex += direction;
    // Both tests run, in this order, so an index that was already far out of range (a stored 5 with three
    // languages, moved to 6) still lands inside the list.
    if (currentLanguageIndex < 0) currentLanguageIndex = count - 1;
    if (currentLanguageIndex >= count) currentLanguageIndex = 0;
    engine::Log::Info("Switched to: " + GetCurrentLanguageName());
    // Saved only after wrapping, so what the store receives here is an index inside this list.
    AESHelper::SetEncryptedInt(detail::kLangIdKey, currentLanguageIndex);
    RefreshText();
}

void LanguageManagerv2::RefreshText() {
    // Checked once for both the warning and the text, so an index without an entry still yields
    // the default text.
    const bool valid = IsValidIndex(currentLanguageIndex);
    if (!valid) engine::Log::Warning(detail::kInvalidLangIdWarning);
    engine::Text* label = targetText.Get();
    if (label == nullptr) {
        engine::Log::Warning("[LanguageManagerv2] targetText is not set; no label to fill.");
        return;
    }
    label->text = valid ? languageList[static_cast<std::size_t>(currentLanguageIndex)].textToDisplay
                        : std::string(detail::kDefaultText);
}

}  // namespace game
