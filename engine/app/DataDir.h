#pragma once

#include <string>

namespace engine {

/// The game's data folder when no `--data-dir` is given: where SDL's pref path for "EarFlip" lies on
/// Linux, `$XDG_DATA_HOME/EarFlip/EarFlip`, else `$HOME/.local/share/EarFlip/EarFlip`, else `EarFlip` in
/// the temporary folder. Only computes the path; nothing is created. Shared by the game and its tools so
/// that both look in the same place.
std::string DefaultDataDir();

}  // namespace engine
