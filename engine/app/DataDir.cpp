#include "engine/app/DataDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Where a path leads once it is made absolute and its links, "." and ".." are followed, as far as it
// exists; without a trailing separator.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) resolved = fs::absolute(path).lexically_normal();
    if (resolved.has_relative_path() && resolved.filename().empty()) resolved = resolved.parent_path();
    return resolved;
}

bool IsWithin(const fs::path& path, const fs::path& folder) {
    auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return inFolder == folder.end();
}

}  // namespace

std::string DefaultDataDir() {
    // The user's data folder, as SDL's pref path would give it on Linux.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/EarFlip/EarFlip";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/EarFlip/EarFlip";
    return (std::filesystem::temp_directory_path() / "EarFlip").string();
}

bool LeadsIntoDataFolder(const fs::path& file, const fs::path& dataDir) {
    const fs::path folder = Resolved(dataDir);
    if (IsWithin(Resolved(file), folder)) return true;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
        const fs::path target = fs::read_symlink(file, ec);
        if (!ec && IsWithin(Resolved(target.is_absolute() ? target : file.parent_path() / target), folder)) return true;
    }
    return fs::equivalent(file, dataDir / "keepbox.json", ec) && !ec;
}

}  // namespace engine
