/*
 * Feeds one bad JSON value through five loading routes (scene text, scene file, template, data
 * asset and material) and checks that each gives an error instead of a result. A test hands the
 * value to ForEveryKindOfFile, which writes it into the files, tries each load in a child process
 * and then in its own, and passes the error text and file name to the test's check. The tests
 * differ only in the value and in what the message must hold.
 */
#include "engine/render/Material.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::World;

// The type behind the data asset route; its one setting is the key that Data/Bad.json puts the
// value under.
struct Speeds {
    float speed = 0.0f;
    static void Describe(engine::Fields<Speeds>& fields) { fields.Setting("speed", &Speeds::speed); }
};

// Nest(2) gives [[]]: balanced brackets, so depth is the only trouble with the text.
std::string Nest(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Scene, template, material and data files read from the asset folder, each of them bad in one way.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "Scenes");
        fs::create_directories(root / "Prefabs");
        fs::create_directories(root / "Data");
        fs::create_directories(root / "Materials");
    }

    // Puts `value` where each kind of file holds a setting, and tries to read each; `check` gets the
    // error text and the file that was read.
    void ForEveryKindOfFile(const std::string& value,
                            const std::function<void(const std::string& error, const std::string& file)>& check) {
        // The value is spliced in unquoted, so a test can pass a number, brackets, or a string
        // that brings its own quotes.
        testsupport::WriteFile(root / "Scenes/Bad.scene.json", R"({"objects":[],"gravity":)" + value + "}");
        testsupport::WriteFile(root / "Prefabs/Bad.prefab.json",
                               R"({"name":"T","transform":{"position":)" + value + "}}");
        testsupport::WriteFile(root / "Data/Bad.json", R"({"speed":)" + value + "}");
        testsupport::WriteFile(root / "Materials/Bad.material.json",
                               R"({"shader":"Default","floats":{"_Alpha":)" + value + "}}");
        const std::string sceneText = R"({"objects":[],"gravity":)" + value + "}";

        struct Kind {
            const char* name;
            std::string file;
            std::function<bool(std::string&)> load;  // false with the error
        };
        // The last three loads take a path without folder or ending, so they need a World with
        // this assetRoot alive when they run.
        const Kind kinds[] = {
            {"scene text", "inline.json",
             [&](std::string& error) {
                 return engine::SceneLoader::LoadText(sceneText, "inline.json", error) != nullptr;
             }},
            {"scene file", "Bad.scene.json",
             [&](std::string& error) {
                 return engine::SceneLoader::LoadFile(root / "Scenes/Bad.scene.json", "Scenes/Bad", error) != nullptr;
             }},
            {"template", "Bad.prefab.json",
             [](std::string& error) { return engine::LoadPrefab("Prefabs/Bad", error) != nullptr; }},
            {"data asset", "Bad.json",
             [](std::string& error) { return engine::LoadDataAsset<Speeds>("Data/Bad", error) != nullptr; }},
            {"material", "Bad.material.json",
             [](std::string& error) { return engine::Material::Load("Materials/Bad", error) != nullptr; }},
        };
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(kind.name);
            // In a child first: the old failure was the process ending.
            const testsupport::ChildEnd end = testsupport::RunInChild([&] {
                World world({.assetRoot = root});
                std::string error;
                kind.load(error);
            });
            // Stops before the same load is repeated in this process, which it could end as well.
            ASSERT_TRUE(end.Clean()) << "loading " << end.Describe();
            World world({.assetRoot = root});
            std::string error;
            EXPECT_FALSE(kind.load(error));
            check(error, kind.file);
        }
    }

    // Must stay above root: members are built in order of declaration, and root is bound to temp's
    // path.
    testsupport::TempFolder temp{"hostile"};
    const fs::path& root = temp.path();
};

TEST_F(HostileFiles, ANumberBeyondADoubleIsALoadErrorNamingTheFile) {
    // The largest double is about 1.8e308, so 1e309 is well-formed JSON without a finite value.
    ForEveryKindOfFile("1e309", [](const std::string& error, const std::string& file) {
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find("number out of range"), std::string::npos) << error;
    });
}

TEST_F(HostileFiles, NestingBeyondTheLimitIsALoadErrorNamingTheFile) {
    ForEveryKindOfFile(Nest(100000), [](const std::string& error, const std::string& file) {
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find("nests deeper than 256 levels"), std::string::npos) << error;
    });
}

TEST_F(HostileFiles, AFileOverTheSizeCapIsALoadErrorNamingTheFile) {
    // 16 * 1024 * 1024 is 16777216, the cap in the message, so the leading 0 alone takes the value
    // one byte over. The spaces keep it valid JSON.
    const std::string big = "0" + std::string(16u * 1024u * 1024u, ' ');
    ForEveryKindOfFile(big, [](const std::string& error, const std::string& file) {
        EXPECT_NE(error.find(file), std::string::npos) << error;
        EXPECT_NE(error.find("larger than 16777216 bytes"), std::string::npos) << error;
    });
}

TEST_F(HostileFiles, ABadLongTokenShowsOnlyItsStart) {
    // The raw control byte makes the string invalid only after 100000 letters, which a message
    // quoting the whole token would repeat.
    ForEveryKindOfFile("\"" + std::string(100000, 'q') + "\x01\"", [](const std::string& error, const std::string&) {
        EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find("qqqq…"), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 600u) << error.substr(0, 300);
    });
}

}  // namespace
