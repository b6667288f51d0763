/*
 * Checks that a text resource is found by its name without extension and that a name cannot lead
 * out of the Resources folder. The fixture writes a small asset tree to a temporary folder and
 * starts a runtime rooted there. The tests then call the static Load, which is given no root of
 * its own.
 */
#include "engine/app/Resources.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "tests/common/TempFolder.h"

using engine::Resources;

namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write("Resources/GameParameters.json", "{\"spawnInterval\": 1.5}\n// 卵\n");
        Write("Resources/Notes.txt", "plain text");
        Write("Resources/Both.json", "json wins");
        Write("Resources/Both.txt", "text loses");
        Write("Resources/Texts/Help.txt", "nested");
        Write("secret.json", "outside the folder");
        runtime.emplace(engine::RuntimeOptions{.seed = 1, .assetRoot = root});
    }
    void TearDown() override { runtime.reset(); }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        // Binary mode keeps the bytes as written, so the loaded text can be compared exactly.
        std::ofstream(root / relative, std::ios::binary) << text;
    }

    testsupport::TempFolder temp{"resources"};
    // Refers into `temp`, so it has to be declared after it.
    const fs::path& root = temp.path();
    std::optional<engine::Runtime> runtime;
};

}  // namespace

TEST_F(ResourcesTest, LoadsTheTextOfANamedResource) {
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"GameParameters", "{\"spawnInterval\": 1.5}\n// 卵\n"},
        {"Notes", "plain text"},
        {"Both", "json wins"},
        {"Texts/Help", "nested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Resources::Load(c.name), std::optional<std::string>(c.text));
    }
}

TEST_F(ResourcesTest, AMissingOrEscapingNameGivesNothing) {
    // secret.json really exists in the root, so the escaping names have a target:
    // 'Texts/../../secret' climbs from Texts to Resources and on to the root.
    for (const std::string& name :
         {std::string("Missing"), std::string("GameParameters.json"), std::string("../secret"),
          (root / "secret").string(), std::string("Texts/../../secret"), std::string()}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Resources::Load(name), std::nullopt);
    }
}
