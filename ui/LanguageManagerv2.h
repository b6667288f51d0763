#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}  // namespace engine

namespace game {

/// Owns the game's languages and the chosen one. A language is only a position in `languageList`; every
/// list of every scene (this one and each `LanguageText`'s) uses the same order. The choice is stored
/// encrypted as "langID" (an index, 0 when absent) and shown on `targetText` as the current item's
/// `textToDisplay`.
///
/// An index is valid when it is at least 0 and below the size of `languageList`. A stored index that is
/// not valid is kept as it is: the label then shows "Default Text" and the name is "Unknown Language",
/// and the next switch brings it back into the list.
class LanguageManagerv2 : public engine::Component {
public:
    /// One language: the name the language switch shows and the manager's own text in it.
    struct LanguageItem {
        std::string languageName;
        std::string textToDisplay;

        static void Describe(engine::Fields<LanguageItem>& fields);
    };

    /// Setting. The languages in index order.
    std::vector<LanguageItem> languageList;
    /// Setting; replaced by the stored "langID" at start unless `languageList` is empty.
    int currentLanguageIndex = 0;
    /// Setting. Shows the current language's `textToDisplay`.
    engine::Ref<engine::Text> targetText;

    int CurrentLanguageIndex() const { return currentLanguageIndex; }
    /// The current item's `languageName`, or "Unknown Language" when the index is not valid.
    std::string GetCurrentLanguageName() const;
    /// Moves the index by `direction` (-1 or +1 from the arrows), wrapping below 0 to the last language and
    /// from the end to the first, logs "Switched to: <name>", stores it as "langID" and refreshes the
    /// label. Labels elsewhere follow on their next frame. With an empty list it only warns: there is no
    /// language to switch to, and storing an index none has would blank every label.
    void SwitchLanguage(int direction);

    void Start() override;
    static void Describe(engine::Fields<LanguageManagerv2>& fields);

private:
    bool IsValidIndex(int index) const;
    void RefreshText();
};

}  // namespace game
