#include "engine/app/DataDir.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string DefaultDataDir() {
    // The user's data folder, as SDL's pref path would give it on Linux.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/EarFlip/EarFlip";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/EarFlip/EarFlip";
    return (std::filesystem::temp_directory_path() / "EarFlip").string();
}

}  // namespace engine
