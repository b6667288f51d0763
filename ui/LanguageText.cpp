/*
 * Keeps one label in step with the stored language index. Awake loads the text at once, Update
 * reloads it when the stored index moves, and ChangeLanguage stores a new index itself; all three
 * end in LoadText, which handles an index without an entry.
 */
#include "ui/LanguageText.h"

#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"

#include "storage/AESHelper.h"
#include "ui/ChosenLanguage.h"
#include "ui/detail/LanguageTexts.h"

namespace game {

ENGINE_COMPONENT(LanguageText)

void LanguageText::Describe(engine::Fields<LanguageText>& fields) {
    fields.Setting("targetText", &LanguageText::targetText)
        .Setting("languageList", &LanguageText::languageList)
        .Call("ChangeLanguage", &LanguageText::ChangeLanguage);
}

void LanguageText::Awake() {
    langID = ChosenLanguageIndex();
    // Set to the index just loaded, so the first Update does not load the same text again.
    lastCheckedLangID = langID;
    LoadText();
}

void LanguageText::Update() {
    const int stored = ChosenLanguageIndex();
    if (stored == lastCheckedLangID) return;
    langID = stored;
    lastCheckedLangID = stored;
    LoadText();
}

void LanguageText::ChangeLanguage(int newLangID) {
    AESHelper::SetEncryptedInt(detail::kLangIdKey, newLangID);
    langID = newLangID;
    LoadText();
}

void LanguageText::LoadText() {
    const bool valid = langID >= 0 && static_cast<std::size_t>(langID) < languageList.size();
    if (!valid) engine::Log::Warning(detail::kInvalidLangIdWarning);
    engine::Text* label = targetText.Get();
    if (label == nullptr) {
        engine::Log::Warning("[LanguageText] targetText is not set on " + gameObject().name() + "; nothing to fill.");
        return;
    }
    // The two branches yield a temporary string, which the const reference keeps alive until the
    // function ends.
    const std::string& wanted =
        valid ? languageList[static_cast<std::size_t>(langID)] : std::string(detail::kDefaultText);
    // ChangeLanguage loads at once and the next frame's check loads the same index again; an equal text
    // is left alone.
    if (label->text != wanted) label->text = wanted;
}

}  // namespace game
