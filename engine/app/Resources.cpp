/*
 * Looks up a text by name below the running engine's asset folder, trying two extensions in turn.
 * The name is checked before a path is built from it, and every failure comes back as nullopt
 * without a log line.
 */
#include "engine/app/Resources.h"

#include "engine/core/JsonReader.h"
#include "engine/core/RegularFile.h"
#include "engine/core/Runtime.h"

#include <filesystem>

namespace engine {
namespace {

// Judged from the path's text alone, without asking the disk. Whole parts are compared, so
// "a/../b" is refused but "a..b" is allowed.
bool StaysInsideFolder(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

// Read like any file from outside: never blocking, only a regular file, at most JSON's size.
std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::string text;
    if (!ReadRegularFile(file, kJsonMaxBytes, text) || text.size() > kJsonMaxBytes) return std::nullopt;
    return text;
}

}  // namespace

std::optional<std::string> Resources::Load(std::string_view name) {
    Runtime* runtime = Runtime::TryCurrent();
    const std::filesystem::path relative{std::string(name)};
    if (!runtime || !StaysInsideFolder(relative)) return std::nullopt;
    const std::filesystem::path base = runtime->assetRoot() / "Resources" / relative;
    for (const char* extension : {".json", ".txt"}) {
        std::filesystem::path file = base;
        // Appends to the last part as it stands, so "v1.2" becomes "v1.2.json"; replace_extension
        // would cut off the ".2".
        file += extension;
        // An empty file still counts as found, since the optional then holds an empty string.
        if (auto text = ReadText(file)) return text;
    }
    return std::nullopt;
}

}  // namespace engine
