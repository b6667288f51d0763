/*
 * Finds the folder with the game's assets, or returns an error text saying where it looked and
 * what was wrong. ProcessAssetLookup gathers the inputs from the process, and FindAssetFolder
 * decides from them in a fixed order: option, environment, installed folder, build tree. Whichever
 * candidate is tried has to pass FolderFault, which wants a directory with all the required files
 * in it.
 */
#include "engine/core/AssetFolder.h"

#include "engine/core/Printable.h"

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) { return "'" + Printable(path.string()) + "'"; }

// What keeps `folder` from being the asset folder, or empty when it is one.
std::string FolderFault(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // A missing path may set `ec` too, so it is left to the next test and its plainer wording.
    if (ec && status.type() != fs::file_type::not_found) return "cannot be read: " + ec.message();
    if (status.type() == fs::file_type::not_found) return "no such folder";
    if (status.type() != fs::file_type::directory) return "not a folder";
    // Collects all the missing names, so that one message shows everything the folder lacks.
    std::vector<std::string> missing;
    for (const char* required : kRequiredAssetFiles) {
        if (!fs::is_regular_file(folder / required, ec)) missing.emplace_back(required);
    }
    if (missing.empty()) return {};
    std::string fault = "incomplete, without ";
    for (std::size_t i = 0; i < missing.size(); ++i) fault += (i == 0 ? "" : ", ") + missing[i];
    return fault;
}

// The folder the build tree's file beside the program names, or empty with `fault` set.
fs::path BuildTreeAssets(const fs::path& file, std::string& fault) {
    std::error_code ec;
    // Looks at the entry itself without following it, so a symbolic link is refused as not a plain
    // file.
    const fs::file_status status = fs::symlink_status(file, ec);
    if (status.type() == fs::file_type::not_found) {
        fault = "no such file";
        return {};
    }
    if (ec || status.type() != fs::file_type::regular) {
        fault = "not a plain file";
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    // One byte more than the limit is enough to tell that a file is too long without reading the
    // rest of it.
    std::string text(kBuildTreeAssetsFileMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case here;
    // bad() reports real read errors.
    if (in.bad()) {
        fault = "cannot be read";
        return {};
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kBuildTreeAssetsFileMaxBytes) {
        fault = "longer than " + std::to_string(kBuildTreeAssetsFileMaxBytes) + " bytes";
        return {};
    }
    // Drops a single line end. A second one stays in the text and is refused below as more than
    // one line.
    if (text.ends_with('\n')) text.pop_back();
    const fs::path named(text);
    if (text.empty() || text.find('\n') != std::string::npos || text.find('\0') != std::string::npos ||
        !named.is_absolute()) {
        fault = "names no folder (it takes one absolute path on one line)";
        return {};
    }
    return named;
}

}  // namespace

AssetFolder FindAssetFolder(const AssetLookup& lookup) {
    constexpr const char* kHint = "; name the asset folder with --assets DIR or EARFLIP_ASSETS";
    const auto chosen = [&](const std::string& given, const std::string& how) {
        const std::string fault = FolderFault(given);
        if (fault.empty()) return AssetFolder{given, {}};
        return AssetFolder{{}, "cannot find the game's assets: " + how + " " + Quoted(given) + ": " + fault};
    };
    // A folder named explicitly settles the search: if it is faulty, the result is an error and no
    // later candidate is tried, so a mistyped option does not silently start with other assets.
    if (!lookup.option.empty()) return chosen(lookup.option, "--assets");
    if (!lookup.environment.empty()) return chosen(lookup.environment, "EARFLIP_ASSETS");

    // Without the program's own file there is no folder to look from: the working folder is not one.
    if (!lookup.program.is_absolute()) {
        return {{},
                "cannot find the game's assets: the program's own folder is unknown (" +
                    (lookup.program.empty() ? std::string("/proc/self/exe cannot be read")
                                            : Quoted(lookup.program) + " is no absolute path") +
                    ")" + kHint};
    }
    const fs::path programFolder = lookup.program.parent_path();
    // Resolves ".." in the text of the path alone, without following links on disk.
    const fs::path installed = (programFolder / kInstalledAssetsFromProgram).lexically_normal();
    const std::string installedFault = FolderFault(installed);
    if (installedFault.empty()) return {installed, {}};

    const fs::path file = programFolder / kBuildTreeAssetsFile;
    std::string buildFault;
    const fs::path built = BuildTreeAssets(file, buildFault);
    // Empty here means the file named a folder; the same variable then takes that folder's own
    // fault for the message at the end.
    if (buildFault.empty()) {
        buildFault = FolderFault(built);
        if (buildFault.empty()) return {built, {}};
        buildFault = "names " + Quoted(built) + ", which is " + buildFault;
    }
    return {{},
            "cannot find the game's assets: looked beside the program in " + Quoted(installed) + " (" + installedFault +
                ") and in the build tree through " + Quoted(file) + " (" + buildFault + ")" + kHint};
}

AssetLookup ProcessAssetLookup(std::string option) {
    AssetLookup lookup;
    lookup.option = std::move(option);
    // getenv gives null for an unset variable, which must not be assigned to a string. A variable
    // set to nothing counts as unset in FindAssetFolder.
    if (const char* fromEnvironment = std::getenv("EARFLIP_ASSETS")) lookup.environment = fromEnvironment;
    std::error_code ec;
    // On failure this gives an empty path instead of throwing, and FindAssetFolder words the error
    // if it gets as far as needing the program's folder.
    lookup.program = fs::read_symlink("/proc/self/exe", ec);
    return lookup;
}

}  // namespace engine
