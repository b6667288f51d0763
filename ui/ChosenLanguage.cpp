/*
 * Hands out the stored language index through one watch shared by all callers.
 */
#include "ui/ChosenLanguage.h"

#include "storage/StoredInt.h"
#include "ui/detail/LanguageTexts.h"

namespace game {

int ChosenLanguageIndex() {
    static StoredIntWatch stored(detail::kLangIdKey, 0, "Language");
    return stored.Get();
}

}  // namespace game
