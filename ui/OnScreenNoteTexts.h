#pragma once

#include "engine/app/OnScreenNote.h"

#include <string>

namespace game {

/// The engine's on-screen notes (the M key's "Sound off" / "Sound on", the "Paused" overlay) in the
/// game's languages, by the index of the title's language list: 0 Japanese, 1 English. Any other index
/// answers an empty text, which the engine shows as its English default.
std::string OnScreenNoteText(engine::OnScreenNote::Kind kind, int langID);

/// Hands the engine a text source that answers in the stored language ("langID", asked each time a
/// note is shown, ChosenLanguageIndex(); an unreadable value counts as language 0, the game's first).
/// Called once by the executable before the engine starts.
void InstallOnScreenNoteTexts();

}  // namespace game
