/*
 * Runs the save-data export tool on save files with extremely deep nesting or malformed entries,
 * and checks that it reports them while leaving the data folder as it was. The fixture stores
 * entries through the game's own store into one temporary folder, then calls the command
 * in-process with its output in a second folder and its streams captured. Deeply nested input goes
 * through a child process first, so that a crash ends the child and not the test run. A third
 * folder takes the place of TMPDIR to show up stray files.
 */
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/SaveDataCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

using game::AESHelper;
using game::SaveDataCommand;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

namespace fs = std::filesystem;

constexpr const char* kBootScene = "Assets/Scenes/Build/First/Boot";

// Nest(2) gives "[[]]": the brackets balance, so the depth is the only unusual thing about the
// value.
std::string Nest(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Points the system's temporary folder somewhere else while it lives.
class TemporaryFolderVariable {
public:
    explicit TemporaryFolderVariable(const std::string& value) {
        // Copied into a string because the setenv that follows may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv("TMPDIR")) previous_ = old;
        ::setenv("TMPDIR", value.c_str(), 1);
    }
    ~TemporaryFolderVariable() {
        if (previous_) {
            ::setenv("TMPDIR", previous_->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    // A copy would restore the variable a second time, at the end of its own lifetime.
    TemporaryFolderVariable(const TemporaryFolderVariable&) = delete;
    TemporaryFolderVariable& operator=(const TemporaryFolderVariable&) = delete;

private:
    // An empty string and no value differ here: the first is restored as set but empty, the second
    // by unsetting the variable.
    std::optional<std::string> previous_;
};

class SaveDataToolOnHostileData : public ::testing::Test {
protected:
    // Silences only the engine's log. The tool's own messages go to the stream handed to it, so
    // result.err still holds them.
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }

    struct Result {
        int code;
        std::string out;
        std::string err;
    };
    Result Run(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"--data-dir", data.path().string(), "--out", (out / "x.json").string()};
        args.insert(args.end(), keys.begin(), keys.end());
        std::ostringstream outStream;
        std::ostringstream errStream;
        const int code = SaveDataCommand::Run(args, outStream, errStream);
        return {code, outStream.str(), errStream.str()};
    }

    // Stores "langID" and `list` as the text of "HighScore_Normal", the way the game stores its values.
    void WriteGameData(const std::string& list) {
        engine::testing::World world;
        ASSERT_TRUE(world.LoadScene(kBootScene)) << world.LogText();
        engine::Keepbox store(data.path());
        engine::Keepbox::SetCurrent(&store);
        AESHelper::SetEncryptedInt("langID", 2);
        AESHelper::SetEncryptedString("HighScore_Normal", list);
        ASSERT_TRUE(store.Save());
        // Locals are destroyed in reverse order, the store before the world, so the current store
        // is switched back to the world's while both still exist.
        engine::Keepbox::SetCurrent(&world.prefs());
    }

    // The order of a directory listing is unspecified, so callers compare only with an empty list
    // or a single name.
    std::vector<std::string> Names(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }

    TempFolder data{"savedata-data"};
    TempFolder out{"savedata-out"};
    TempFolder temporary{"savedata-tmp"};
};

TEST_F(SaveDataToolOnHostileData, ADeeplyNestedStoredListFailsAndLeavesNothingBehind) {
    // The 200000 levels sit inside the encrypted text of one entry, so keepbox.json itself stays
    // shallow and the depth appears only once that text is decrypted.
    WriteGameData(R"({"list":[)" + Nest(200000) + "]}");
    const std::string before = ReadFile(data / "keepbox.json");
    const testsupport::ChildEnd end = testsupport::RunInChild([&] {
        TemporaryFolderVariable variable(temporary.path().string());
        // An exception is how the child reports a wrong exit code, since its local results do not
        // reach the parent.
        if (Run({"langID:Int", "HighScore_Normal:List"}).code != SaveDataCommand::kFailed) {
            throw std::runtime_error("not refused");
        }
    });
    EXPECT_TRUE(end.Clean()) << "the tool " << end.Describe();
    // The message is evaluated only on failure, so [0] is read only when the list has an element.
    EXPECT_TRUE(Names(temporary.path()).empty()) << "left in the temporary folder: " << Names(temporary.path())[0];
    // Stops before the same command runs in this process, where a crash would take the whole test
    // program down.
    ASSERT_TRUE(end.Clean());

    const Result result = Run({"langID:Int", "HighScore_Normal:List"});
    EXPECT_EQ(result.code, SaveDataCommand::kFailed);
    EXPECT_NE(result.err.find("\"HighScore_Normal\""), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nests deeper than 256 levels"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(out / "x.json"));
    EXPECT_EQ(ReadFile(data / "keepbox.json"), before);
    EXPECT_EQ(Names(data.path()), std::vector<std::string>{"keepbox.json"});
}

TEST_F(SaveDataToolOnHostileData, NoCopyOfTheSaveIsMadeAnywhere) {
    WriteGameData(R"({"list":["a"]})");
    // A temporary folder that cannot be made: the tool needs none.
    TemporaryFolderVariable variable((temporary / "missing").string());
    const Result result = Run({"langID:Int", "HighScore_Normal:List"});
    ASSERT_EQ(result.code, SaveDataCommand::kDone) << result.err;
    const auto json = nlohmann::ordered_json::parse(ReadFile(out / "x.json"));
    EXPECT_EQ(json["list"][0]["value"], "2");
    // The list is exported as one string holding its stored JSON text, not as a nested array.
    EXPECT_EQ(json["list"][1]["value"], R"({"list":["a"]})");
    EXPECT_TRUE(Names(temporary.path()).empty());
}

TEST_F(SaveDataToolOnHostileData, AnEntryNestedTooDeeplyOrMalformedIsNamedAndTheFileLeftAlone) {
    struct Case {
        const char* name;
        std::string entry;  // of the key "future"
        const char* line;   // on stderr, after the file's name
    };
    const Case cases[] = {
        {"nested too deeply", R"({"type":"vector9","value":)" + Nest(1000000) + "}",
         R"(has the entry "future" nested deeper than 256 levels; the entry is left out)"},
        {"an int with a fraction", R"({"type":"int","value":1.5})",
         R"(has 1.5 as the value of the int entry "future"; the entry is left out)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder; otherwise the store would open on the file the
        // previous case damaged.
        for (const auto& entry : fs::directory_iterator(data.path())) fs::remove_all(entry.path());
        WriteGameData(R"({"list":["a"]})");
        nlohmann::ordered_json file = nlohmann::ordered_json::parse(ReadFile(data / "keepbox.json"));
        const std::string text = file.dump();
        // Cuts the last two braces, which close "entries" and the root, adds the new entry after
        // the existing ones and closes both again. This needs "entries" to be the last member,
        // which ordered_json preserves, and not empty, because of the leading comma. Splicing text
        // also spares the test from building a value a million levels deep.
        const std::string damaged = text.substr(0, text.size() - 2) + R"(,"future":)" + c.entry + "}}";
        WriteFile(data / "keepbox.json", damaged);

        // Only survival is checked here; the exit code and messages are checked by the run in this
        // process below.
        const testsupport::ChildEnd end = testsupport::RunInChild([&] { Run({"langID:Int"}); });
        ASSERT_TRUE(end.Clean()) << "the tool " << end.Describe();

        // The entry left out has no value to show: it is exported as absent, and the exit code says so.
        const Result result = Run({"langID:Int", "future:Int"});
        EXPECT_EQ(result.code, SaveDataCommand::kSomeAbsent) << result.err;
        EXPECT_NE(result.err.find((data / "keepbox.json").string() + " " + c.line + "\n"), std::string::npos)
            << result.err;
        EXPECT_NE(result.err.find("has no readable entry for: future ("), std::string::npos) << result.err;
        const auto json = nlohmann::ordered_json::parse(ReadFile(out / "x.json"));
        EXPECT_EQ(json["list"][0].dump(), R"({"key":"langID","dataType":"Int","value":"2"})");
        EXPECT_EQ(json["list"][1].dump(), R"({"key":"future","dataType":"Int","value":null,"absent":true})");
        // Support tooling never moves or copies a player's file, damaged or not.
        EXPECT_EQ(ReadFile(data / "keepbox.json"), damaged);
        EXPECT_EQ(Names(data.path()), std::vector<std::string>{"keepbox.json"});
    }
}

}  // namespace
