#include "engine/core/AssetFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

// Where a program finds the game's assets: --assets, EARFLIP_ASSETS, the installed layout beside the
// program, the build tree's file beside it, in that order; and what it says when none will do.

namespace {

namespace fs = std::filesystem;

using engine::AssetLookup;
using testsupport::TempFolder;
using testsupport::WriteFile;

// A folder holding every file each run reads, or all but `leaveOut` of them.
void MakeAssets(const fs::path& folder, const std::string& leaveOut = {}) {
    fs::create_directories(folder);
    for (const char* required : engine::kRequiredAssetFiles) {
        if (required == leaveOut) continue;
        fs::create_directories((folder / required).parent_path());
        WriteFile(folder / required, "{}");
    }
}

// A prefix with the program in games/ and the assets where the install puts them, a checkout's assets,
// a folder for --assets and one for EARFLIP_ASSETS, all complete.
struct Layout {
    TempFolder temp{"asset-lookup"};
    fs::path program = temp / "usr/games/earflip";
    fs::path installed = temp / "usr/share/games/earflip";
    fs::path checkout = temp / "src/assets";
    fs::path option = temp / "chosen";
    fs::path environment = temp / "from-environment";
    fs::path buildFile = temp / "usr/games" / engine::kBuildTreeAssetsFile;

    Layout() {
        for (const fs::path& folder : {installed, checkout, option, environment}) MakeAssets(folder);
        fs::create_directories(program.parent_path());
        WriteFile(buildFile, checkout.string() + "\n");
    }
    AssetLookup Lookup(bool withOption, bool withEnvironment) const {
        return {withOption ? option.string() : "", withEnvironment ? environment.string() : "", program};
    }
};

}  // namespace

// Each place is taken only when every one before it is not there to take.
TEST(AssetFolder, TheOptionBeatsTheVariableBeatsTheInstalledLayoutBeatsTheBuildTree) {
    Layout layout;
    EXPECT_EQ(engine::FindAssetFolder(layout.Lookup(true, true)).root, layout.option);
    EXPECT_EQ(engine::FindAssetFolder(layout.Lookup(false, true)).root, layout.environment);
    EXPECT_EQ(engine::FindAssetFolder(layout.Lookup(false, false)).root, layout.installed);
    // An incomplete installed folder is passed over for the build tree, as a missing one is.
    fs::remove(layout.installed / engine::kRequiredAssetFiles[0]);
    EXPECT_EQ(engine::FindAssetFolder(layout.Lookup(false, false)).root, layout.checkout);
    fs::remove_all(layout.installed);
    const engine::AssetFolder built = engine::FindAssetFolder(layout.Lookup(false, false));
    EXPECT_TRUE(built.found()) << built.error;
    EXPECT_EQ(built.root, layout.checkout);
}

// A folder named with --assets or EARFLIP_ASSETS is the only place looked: a wrong one is the error,
// never passed over for a folder the player did not ask for.
TEST(AssetFolder, ANamedFolderThatWillNotDoIsTheErrorWithWhatIsWrongThere) {
    Layout layout;
    const fs::path file = layout.temp / "file";
    WriteFile(file, "{}");
    const fs::path loop = layout.temp / "loop";
    fs::create_symlink(layout.temp / "loop-back", loop);
    fs::create_symlink(loop, layout.temp / "loop-back");
    const fs::path empty = layout.temp / "empty";
    fs::create_directories(empty);
    const fs::path withoutTitle = layout.temp / "without-title";
    MakeAssets(withoutTitle, "Scenes/Build/First/Title.scene.json");
    // The file a run reads, there as a folder, is not there.
    const fs::path folderForFile = layout.temp / "folder-for-file";
    MakeAssets(folderForFile, "Resources/GameParameters.json");
    fs::create_directories(folderForFile / "Resources/GameParameters.json");
    const fs::path linked = layout.temp / "linked";
    fs::create_directory_symlink(layout.option, linked);

    struct Case {
        fs::path folder;
        std::string fault;  // empty: taken
    };
    const Case cases[] = {
        {layout.temp / "nowhere", "no such folder"},
        {file, "not a folder"},
        {loop, "cannot be read: "},
        {empty,
         "incomplete, without Scenes/Build/First/Boot.scene.json, Scenes/Build/First/Title.scene.json, "
         "Resources/GameParameters.json"},
        {withoutTitle, "incomplete, without Scenes/Build/First/Title.scene.json"},
        {folderForFile, "incomplete, without Resources/GameParameters.json"},
        {linked, ""},
    };
    for (const Case& c : cases) {
        for (const bool asOption : {true, false}) {
            const std::string how = asOption ? "--assets" : "EARFLIP_ASSETS";
            SCOPED_TRACE(how + " " + c.folder.string());
            AssetLookup lookup = layout.Lookup(false, false);
            (asOption ? lookup.option : lookup.environment) = c.folder.string();
            const engine::AssetFolder found = engine::FindAssetFolder(lookup);
            if (c.fault.empty()) {
                EXPECT_TRUE(found.found()) << found.error;
                EXPECT_EQ(found.root, c.folder);
                continue;
            }
            EXPECT_FALSE(found.found());
            EXPECT_TRUE(found.root.empty());
            const std::string expected =
                "cannot find the game's assets: " + how + " '" + c.folder.string() + "': " + c.fault;
            EXPECT_EQ(found.error.substr(0, expected.size()), expected) << found.error;
            EXPECT_EQ(found.error.find('\n'), std::string::npos) << found.error;
        }
    }
}

// Without a named folder and with neither the installed layout nor the build tree's file to go by, the
// one error names both places and what was wrong with each, and how to name the folder.
TEST(AssetFolder, NothingToGoByNamesBothPlacesLookedAndWhatWasWrongThere) {
    Layout layout;
    const std::string installed = "'" + layout.installed.string() + "'";
    const std::string buildFile = "'" + layout.buildFile.string() + "'";
    const std::string tooLong(engine::kBuildTreeAssetsFileMaxBytes + 1, '/');
    // A file of exactly the longest length, line end included, is still read as the path it holds (one
    // too long for the system to open its files, so the folder it names is judged and found wanting).
    std::string longest = layout.checkout.string();
    longest.insert(0, engine::kBuildTreeAssetsFileMaxBytes - 1 - longest.size(), '/');

    struct Case {
        const char* label;
        std::string buildText;  // "-": no file
        std::string fault;      // empty: the checkout is found
    };
    const Case cases[] = {
        {"no file", "-", "(no such file)"},
        {"a relative path", "src/assets\n", "(names no folder (it takes one absolute path on one line))"},
        {"two lines", layout.checkout.string() + "\n" + layout.checkout.string() + "\n", "(names no folder"},
        {"empty", "", "(names no folder"},
        {"too long", tooLong, "(longer than 4096 bytes)"},
        {"at the longest", longest + "\n", "(names '////"},
        {"without its line end", layout.checkout.string(), ""},
        {"an incomplete checkout", (layout.temp / "src").string() + "\n",
         "(names '" + (layout.temp / "src").string() + "', which is incomplete, without Scenes/Build/First/Boot"},
        {"a missing checkout", (layout.temp / "gone").string() + "\n",
         "(names '" + (layout.temp / "gone").string() + "', which is no such folder)"},
    };
    fs::remove_all(layout.installed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(layout.buildFile);
        if (c.buildText != "-") WriteFile(layout.buildFile, c.buildText);
        const engine::AssetFolder found = engine::FindAssetFolder(layout.Lookup(false, false));
        if (c.fault.empty()) {
            EXPECT_TRUE(found.found()) << found.error;
            EXPECT_EQ(fs::canonical(found.root), fs::canonical(layout.checkout));
            continue;
        }
        EXPECT_FALSE(found.found());
        EXPECT_NE(found.error.find("looked beside the program in " + installed + " (no such folder)"),
                  std::string::npos)
            << found.error;
        EXPECT_NE(found.error.find("in the build tree through " + buildFile + " " + c.fault), std::string::npos)
            << found.error;
        EXPECT_NE(found.error.find("name the asset folder with --assets DIR or EARFLIP_ASSETS"), std::string::npos)
            << found.error;
    }

    // The build tree's file must be a plain file: a folder or a link there is no file of the build's.
    fs::remove(layout.buildFile);
    fs::create_directories(layout.buildFile);
    EXPECT_NE(engine::FindAssetFolder(layout.Lookup(false, false)).error.find(buildFile + " (not a plain file)"),
              std::string::npos);
    fs::remove(layout.buildFile);
    const fs::path elsewhere = layout.temp / "elsewhere";
    WriteFile(elsewhere, layout.checkout.string() + "\n");
    fs::create_symlink(elsewhere, layout.buildFile);
    EXPECT_NE(engine::FindAssetFolder(layout.Lookup(false, false)).error.find(buildFile + " (not a plain file)"),
              std::string::npos);
}

// A program that cannot tell where it is looks nowhere else: not from the working folder.
TEST(AssetFolder, AProgramThatCannotTellItsOwnFileLooksFromNoOtherFolder) {
    Layout layout;
    const fs::path working = fs::current_path();
    fs::current_path(layout.temp / "usr/games");
    const engine::AssetFolder unknown = engine::FindAssetFolder({"", "", ""});
    const engine::AssetFolder relative = engine::FindAssetFolder({"", "", "earflip"});
    fs::current_path(working);
    EXPECT_FALSE(unknown.found());
    EXPECT_EQ(unknown.error,
              "cannot find the game's assets: the program's own folder is unknown (/proc/self/exe cannot be read); "
              "name the asset folder with --assets DIR or EARFLIP_ASSETS");
    EXPECT_FALSE(relative.found());
    EXPECT_NE(relative.error.find("the program's own folder is unknown ('earflip' is no absolute path)"),
              std::string::npos)
        << relative.error;
    // A named folder needs no program folder.
    EXPECT_EQ(engine::FindAssetFolder({layout.option.string(), "", ""}).root, layout.option);
}

// This process (the test suite) is a program of the build: it finds the checkout's assets beside it.
TEST(AssetFolder, AProgramOfTheBuildFindsTheCheckoutsAssets) {
    AssetLookup lookup = engine::ProcessAssetLookup();
    lookup.environment.clear();
    const engine::AssetFolder found = engine::FindAssetFolder(lookup);
    ASSERT_TRUE(found.found()) << found.error;
    EXPECT_TRUE(fs::is_regular_file(found.root / "Scenes/Build/First/Boot.scene.json"));
    EXPECT_EQ(fs::canonical(found.root), fs::canonical(fs::path(EARFLIP_TEST_DIR) / "../assets"));
}
