#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The file a build writes beside each program it builds: one line naming the folder of the assets in
/// the sources the build was made from. An installed program has none beside it, so it never reaches a
/// checkout.
inline constexpr const char* kBuildTreeAssetsFile = "earflip-build-assets";
/// Where the assets lie in the installed layout, from the program's folder (`<prefix>/games`).
inline constexpr const char* kInstalledAssetsFromProgram = "../share/games/earflip";
/// The longest `kBuildTreeAssetsFile` read: one path and its line end.
inline constexpr std::size_t kBuildTreeAssetsFileMaxBytes = 4096;

/// What the search for the asset folder goes by.
struct AssetLookup {
    /// --assets DIR, empty when not given.
    std::string option;
    /// $EARFLIP_ASSETS, empty when unset.
    std::string environment;
    /// The running program's file; the installed layout and the build tree are found from its folder.
    std::filesystem::path program;
};

/// The asset folder found, or why there is none.
struct AssetFolder {
    std::filesystem::path root;
    /// Empty when found; else one line naming every place looked and what was wrong there.
    std::string error;
    bool found() const { return error.empty(); }
};

/// Finds the asset folder: `option` when given, else `environment` when set (a folder named either way
/// is the only place looked), else `<program folder>/../share/games/earflip`, else the folder the
/// `kBuildTreeAssetsFile` beside the program names; a `program` that is not an absolute path gives no
/// folder to look from (never the working folder). A folder counts only when it holds every file each
/// run reads (`kRequiredAssetFiles`).
AssetFolder FindAssetFolder(const AssetLookup& lookup);
/// The lookup of this process: `option`, $EARFLIP_ASSETS and /proc/self/exe.
AssetLookup ProcessAssetLookup(std::string option = {});

/// The files, relative to the asset folder, that every run reads: the start-up scene and the title.
inline constexpr const char* kRequiredAssetFiles[] = {
    "Scenes/Build/First/Boot.scene.json", "Scenes/Build/First/Title.scene.json", "Resources/GameParameters.json"};

}  // namespace engine
