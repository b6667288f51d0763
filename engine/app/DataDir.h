#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The game's data folder when no `--data-dir` is given: where SDL's pref path for "EarFlip" lies on
/// Linux, `$XDG_DATA_HOME/EarFlip/EarFlip`, else `$HOME/.local/share/EarFlip/EarFlip`, else `EarFlip` in
/// the temporary folder. Only computes the path; nothing is created. Shared by the game and its tools so
/// that both look in the same place.
std::string DefaultDataDir();

/// True when writing `file` could land on the data folder `dataDir` or a file in it: the path itself once
/// made absolute and its links, "." and ".." followed (as far as it exists), a link that leads there (even
/// one whose target does not exist yet), or another name (a hard link) of the save. What the game and its
/// tools write for the player (exports, screenshots) is refused there, where it would replace the save.
bool LeadsIntoDataFolder(const std::filesystem::path& file, const std::filesystem::path& dataDir);

}  // namespace engine
