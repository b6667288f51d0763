#pragma once

namespace game {

/// The chosen language: the index stored as "langID" (0 when absent), as every localized text of the
/// game reads it. Asked every frame by every label, it reads the store only after the store has
/// changed (see StoredIntWatch), so a switch made anywhere is seen on the next ask and a steady frame
/// reads nothing. A stored value that is no int is reported once and replaced by 0.
///
/// Written where it always was: `AESHelper::SetEncryptedInt("langID", ...)` by the language switch and
/// `LanguageText.ChangeLanguage`.
int ChosenLanguageIndex();

}  // namespace game
