#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// A localized label: fills `targetText` with `languageList[langID]`, the label's text in the language of
/// that index (the order of `LanguageManagerv2`'s list), or with "Default Text" and a warning when the
/// index has no entry here.
///
/// It asks for the stored "langID" (encrypted, 0 when absent; ChosenLanguageIndex()) when it is created
/// and on every frame, so a language switched anywhere reaches it on the next frame; the store itself is
/// read only when it has changed. The label is only written when the index changes, so an unchanged label
/// is never laid out or rasterised again.
class LanguageText : public engine::Component {
public:
    /// Run-time state: the index the label shows.
    int langID = 0;
    /// Run-time state: the stored index seen on the latest check.
    int lastCheckedLangID = 0;
    /// Setting. The label to fill.
    engine::Ref<engine::Text> targetText;
    /// Setting. The label's text for each language, by language index.
    std::vector<std::string> languageList;

    /// Stores `newLangID` as "langID" and shows that language here at once; other labels follow on their
    /// next frame. Scenes may wire it to a button.
    void ChangeLanguage(int newLangID);

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<LanguageText>& fields);

private:
    void LoadText();
};

}  // namespace game
