#include "engine/app/Resources.h"

#include "engine/core/Runtime.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

bool StaysInsideFolder(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative) {
        if (part == "..") return false;
    }
    return true;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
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
        file += extension;
        if (auto text = ReadText(file)) return text;
    }
    return std::nullopt;
}

}  // namespace engine
