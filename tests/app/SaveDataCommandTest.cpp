/*
 * Tests the save-data export tool from the command line to the exported file: its two output
 * forms, exit codes, error messages and refusal to write into the data folder. A test fills a
 * temporary data folder, either through the game's own store or with handwritten JSON, runs the
 * command in-process with captured streams, and compares the code, the messages and the file's
 * exact text. The data folder must come out of a run unchanged, which many tests confirm by
 * reading it back. The last two tests export while a child process holds or rewrites the save,
 * with the parent exporting and then stopping the child by signal.
 */
#include "engine/app/DataFolderLock.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "storage/AESHelper.h"
#include "storage/SaveDataCommand.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/DataFolderHolder.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/storage/StoreFixture.h"

using game::AESHelper;
using game::SaveDataCommand;
using storagetest::TestEntry;
using testsupport::ReadFile;
using testsupport::TempFolder;
using testsupport::WriteFile;

namespace {

constexpr const char* kBootScene = "Assets/Scenes/Build/First/Boot";

struct Result {
    int code;
    std::string out;
    std::string err;
};

// Each test gets its own data folder for the save and a separate output folder, because the tool
// refuses an output inside the data folder.
class SaveDataTool : public ::testing::Test {
protected:
    // The tool's engine log goes to stderr; the failures below are expected ones.
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }

    Result Run(std::vector<std::string> args) {
        std::ostringstream outStream;
        std::ostringstream errStream;
        const int code = SaveDataCommand::Run(args, outStream, errStream);
        return {code, outStream.str(), errStream.str()};
    }

    // Writes the way the game does: through the store, with the start-up scene's key manager, into
    // the data folder's keepbox.json.
    void WriteGameData() {
        engine::testing::World world;
        ASSERT_TRUE(world.LoadScene(kBootScene)) << world.LogText();
        engine::Keepbox store(data.path());
        engine::Keepbox::SetCurrent(&store);
        AESHelper::SetEncryptedInt("langID", 1);
        AESHelper::SetEncryptedFloat("time", 42.5f);
        AESHelper::SetEncryptedBool("gameClear", true);
        // The first name is not ASCII, so the exports also show that such text passes through
        // encryption and both output forms unchanged.
        AESHelper::SetEncryptedList<TestEntry>("HighScore_Normal", {{"うさぎ", 900}, {"b", 10}});
        // Stored without the cipher, unlike the entries above, so the save holds both kinds.
        store.SetInt("hasSeenOP", 1);
        ASSERT_TRUE(store.Save());
        // The store goes out of scope before the world does, so the current store must stop
        // pointing at it first.
        engine::Keepbox::SetCurrent(&world.prefs());
    }

    std::string Data() const { return data.path().string(); }

    TempFolder data;
    TempFolder out;
};

// The first four are written by WriteGameData and the last is not, so exporting the whole set ends
// with kSomeAbsent rather than kDone.
const std::vector<std::string> kKeys = {"langID:Int", "time:Float", "gameClear:Bool", "HighScore_Normal:List",
                                        "lastRank:Int"};

}  // namespace

TEST_F(SaveDataTool, ExportsWhatTheGameStoredInBothForms) {
    WriteGameData();
    std::vector<std::string> args = {"--data-dir", Data(), "--out", (out / "save.json").string()};
    args.insert(args.end(), kKeys.begin(), kKeys.end());
    Result json = Run(args);
    // Everything but lastRank, which no win has written yet.
    ASSERT_EQ(json.code, SaveDataCommand::kSomeAbsent) << json.err;
    // The count includes the absent key: five keys were asked for and four had a value.
    EXPECT_EQ(json.out, "wrote 5 values to " + (out / "save.json").string() + "\n");
    // Each list element is itself JSON text inside a string, and the whole list is again a string
    // in the export, hence the layers of escaping. Every value is written as a string, numbers and
    // booleans too; only an absent one is null.
    EXPECT_EQ(
        ReadFile(out / "save.json"),
        R"({"list":[{"key":"langID","dataType":"Int","value":"1"},)"
        R"({"key":"time","dataType":"Float","value":"42.5"},)"
        R"({"key":"gameClear","dataType":"Bool","value":"True"},)"
        R"({"key":"HighScore_Normal","dataType":"List","value":)"
        R"("{\"list\":[\"{\\\"name\\\":\\\"うさぎ\\\",\\\"score\\\":900}\",\"{\\\"name\\\":\\\"b\\\",\\\"score\\\":10}\"]}"},)"
        R"({"key":"lastRank","dataType":"Int","value":null,"absent":true}]})");

    // args[3] is the value of --out. The folder "nested" does not exist yet, so the tool has to
    // create it, and the .txt extension selects the text form.
    args[3] = (out / "nested" / "save.txt").string();
    Result txt = Run(args);
    ASSERT_EQ(txt.code, SaveDataCommand::kSomeAbsent) << txt.err;
    // The text form prints the stored list as it is, with one layer of escaping fewer than the
    // JSON form.
    EXPECT_EQ(ReadFile(out / "nested" / "save.txt"),
              "キー: langID, 保存された値: 1\n"
              "キー: time, 保存された値: 42.5\n"
              "キー: gameClear, 保存された値: True\n"
              "キー: HighScore_Normal, 保存された値: "
              R"({"list":["{\"name\":\"うさぎ\",\"score\":900}","{\"name\":\"b\",\"score\":10}"]})"
              "\n"
              "キー: lastRank, 保存されていません\n");

    // --format wins over the file's extension.
    Result forced =
        Run({"--data-dir", Data(), "--out", (out / "plain.json").string(), "--format", "txt", "langID:Int"});
    ASSERT_EQ(forced.code, SaveDataCommand::kDone) << forced.err;
    // The file is named .json, yet its content is a text line.
    EXPECT_EQ(ReadFile(out / "plain.json"), "キー: langID, 保存された値: 1\n");
}

TEST_F(SaveDataTool, PlainEntriesExportAsStoredAndKeysWithoutAnEntryAreReportedWithTheirOwnCode) {
    WriteGameData();
    {
        // The entries the game keeps without the cipher, beside hasSeenOP = 1.
        engine::Keepbox store(data.path());
        // The store opened on the file that WriteGameData left, so saving keeps the earlier
        // entries; the langID and gameClear cases below depend on that.
        store.SetInt("muted", 1);
        store.SetInt("hasSeenED", 0);
        ASSERT_TRUE(store.Save());
    }
    struct Case {
        std::vector<std::string> keys;
        int code;
        std::string lines;   // the TXT export
        std::string absent;  // the keys stderr names as absent
    };
    // The type asked for decides how a plain integer is shown: 1 becomes "1" as Int or String and
    // "True" as Bool, and 0 becomes "False". A stored 0 still counts as present. The last case
    // mixes both kinds of key: output lines keep the order of the arguments, and stderr lists just
    // the absent keys, in that same order.
    const Case cases[] = {
        {{"muted:Int"}, SaveDataCommand::kDone, "キー: muted, 保存された値: 1\n", ""},
        {{"muted:Bool"}, SaveDataCommand::kDone, "キー: muted, 保存された値: True\n", ""},
        {{"hasSeenOP:Int"}, SaveDataCommand::kDone, "キー: hasSeenOP, 保存された値: 1\n", ""},
        {{"hasSeenED:Int"}, SaveDataCommand::kDone, "キー: hasSeenED, 保存された値: 0\n", ""},
        {{"hasSeenED:Bool"}, SaveDataCommand::kDone, "キー: hasSeenED, 保存された値: False\n", ""},
        {{"muted:String"}, SaveDataCommand::kDone, "キー: muted, 保存された値: 1\n", ""},
        {{"langID:Int"}, SaveDataCommand::kDone, "キー: langID, 保存された値: 1\n", ""},
        {{"gameClear:Bool"}, SaveDataCommand::kDone, "キー: gameClear, 保存された値: True\n", ""},
        {{"nothing:Int"}, SaveDataCommand::kSomeAbsent, "キー: nothing, 保存されていません\n", "nothing"},
        {{"nothing:Bool"}, SaveDataCommand::kSomeAbsent, "キー: nothing, 保存されていません\n", "nothing"},
        {{"langID:Int", "gone:List", "muted:Int", "nothing:Vector2"},
         SaveDataCommand::kSomeAbsent,
         "キー: langID, 保存された値: 1\nキー: gone, 保存されていません\nキー: muted, 保存された値: 1\n"
         "キー: nothing, 保存されていません\n",
         "gone, nothing"},
    };
    // All cases share one output path, so each export must replace the previous one completely for
    // the exact comparison to hold.
    const std::string file = (out / "export.txt").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        std::vector<std::string> args = {"--data-dir", Data(), "--out", file};
        args.insert(args.end(), c.keys.begin(), c.keys.end());
        const Result result = Run(args);
        EXPECT_EQ(result.code, c.code) << result.err;
        EXPECT_EQ(ReadFile(file), c.lines);
        const std::string named = (data / "keepbox.json").string() + " has no readable entry for: " + c.absent +
                                  " (marked absent in " + file + ")";
        if (c.absent.empty()) {
            // A complete export prints nothing on stderr.
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.err, "earflip-savedata: " + named + "\n");
        }
    }

    // The JSON form marks the same keys.
    const Result json = Run({"--data-dir", Data(), "--out", (out / "export.json").string(), "muted:Int", "gone:Int"});
    EXPECT_EQ(json.code, SaveDataCommand::kSomeAbsent) << json.err;
    EXPECT_EQ(ReadFile(out / "export.json"), R"({"list":[{"key":"muted","dataType":"Int","value":"1"},)"
                                             R"({"key":"gone","dataType":"Int","value":null,"absent":true}]})");
}

TEST_F(SaveDataTool, RefusesABadCommandLine) {
    const std::string file = (out / "x.json").string();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // No case passes --data-dir, so each has to be refused for its arguments alone. With no
    // arguments at all, the missing --out is reported before the missing keys. An empty key as in
    // ":Int" is refused, type names are case-sensitive, so "int" is not "Int", and an option at
    // the very end has no value to take.
    const Case cases[] = {
        {{}, "--out FILE is required"},
        {{"--out", file}, "at least one KEY:Type"},
        {{"--out", file, "langID"}, "'langID' is not KEY:Type"},
        {{"--out", file, ":Int"}, "':Int' is not KEY:Type"},
        {{"--out", file, "langID:Integer"}, "'Integer' in 'langID:Integer' is not a type"},
        {{"--out", file, "langID:int"}, "is not a type"},
        {{"--out", file, "--format", "xml", "langID:Int"}, "--format takes json or txt, not 'xml'"},
        {{"--out", file, "--verbose", "langID:Int"}, "unknown option '--verbose'"},
        {{"langID:Int", "--out"}, "--out needs a value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Result result = Run(c.args);
        EXPECT_EQ(result.code, SaveDataCommand::kBadArguments);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("usage: earflip-savedata"), std::string::npos);
    }
    // One check after the loop is enough, as every case that names an output uses this same path.
    EXPECT_FALSE(std::filesystem::exists(file));

    // Requested help is a success and goes to standard output, whereas the usage text after a bad
    // command line goes to stderr.
    Result help = Run({"--help"});
    EXPECT_EQ(help.code, SaveDataCommand::kDone);
    EXPECT_NE(help.out.find("usage: earflip-savedata"), std::string::npos);
    EXPECT_NE(help.out.find("3 written, but some keys are not stored"), std::string::npos) << help.out;
}

TEST_F(SaveDataTool, FailsClearlyWithoutDataKeyManagerOrDecodableEntries) {
    const std::string file = (out / "x.json").string();

    Result missing = Run({"--data-dir", (data / "none").string(), "--out", file, "langID:Int"});
    EXPECT_EQ(missing.code, SaveDataCommand::kFailed);
    EXPECT_NE(missing.err.find("no saved data"), std::string::npos) << missing.err;

    // The value "abc" is a string entry that does not decode. The absent time:Float comes first in
    // the arguments, but the bad langID decides the outcome: kFailed, not kSomeAbsent, and no file
    // with only part of the keys.
    WriteFile(data / "keepbox.json", R"({"version":1,"entries":{"langID":{"type":"string","value":"abc"}}})");
    Result undecodable = Run({"--data-dir", Data(), "--out", file, "time:Float", "langID:Int"});
    EXPECT_EQ(undecodable.code, SaveDataCommand::kFailed);
    EXPECT_NE(undecodable.err.find("\"langID\""), std::string::npos) << undecodable.err;
    EXPECT_FALSE(std::filesystem::exists(file));

    // An entry of a kind a later build wrote has no text this build could give.
    WriteFile(data / "keepbox.json", R"({"version":1,"entries":{"future":{"type":"vector9","value":[1]}}})");
    Result unknown = Run({"--data-dir", Data(), "--out", file, "future:Int"});
    EXPECT_EQ(unknown.code, SaveDataCommand::kFailed);
    EXPECT_NE(unknown.err.find("\"future\" is of a kind this build does not know"), std::string::npos) << unknown.err;
    EXPECT_FALSE(std::filesystem::exists(file));

    // This scene loads but contains no objects, so there is no key manager in it. The save holds
    // only "future" by now, so time is absent too, yet the result is kFailed: the missing manager
    // outweighs the absent key.
    WriteFile(out / "Empty.scene.json", R"({"name": "Empty", "objects": []})");
    Result noManager =
        Run({"--data-dir", Data(), "--scene", (out / "Empty.scene.json").string(), "--out", file, "time:Float"});
    EXPECT_EQ(noManager.code, SaveDataCommand::kFailed);
    EXPECT_NE(noManager.err.find("has no active EncryptionKeyManager"), std::string::npos) << noManager.err;

    // Here the scene itself cannot be found, which has to give a different message from a scene
    // without a manager.
    Result badScene = Run({"--data-dir", Data(), "--scene", "Assets/Scenes/Nowhere", "--out", file, "time:Float"});
    EXPECT_EQ(badScene.code, SaveDataCommand::kFailed);
    EXPECT_NE(badScene.err.find("cannot be loaded"), std::string::npos) << badScene.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SaveDataTool, DamagedDataIsReportedAndLeftWhereItIs) {
    // The JSON breaks off where the entry's value should start, like a file cut short.
    const std::string damaged = R"({"version":1,"entries":{"langID":)";
    WriteFile(data / "keepbox.json", damaged);
    Result result = Run({"--data-dir", Data(), "--out", (out / "x.json").string(), "langID:Int"});
    EXPECT_EQ(result.code, SaveDataCommand::kFailed);
    EXPECT_NE(result.err.find("cannot be read"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(data / "keepbox.json"), damaged);
    // Counts what is in the folder; the one expected entry is keepbox.json itself.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(data.path())) ++entries;
    EXPECT_EQ(entries, 1) << "nothing was moved aside or added in the data folder";
}

TEST_F(SaveDataTool, ASaveThatCannotBeReadIsReportedWithItsReasonNotAsDamage) {
    const std::string file = (out / "x.json").string();
    // A folder in the file's place: no process reads it as a file, root included.
    std::filesystem::create_directories(data / "keepbox.json" / "inside");
    const Result inPlace = Run({"--data-dir", Data(), "--out", file, "langID:Int"});
    EXPECT_EQ(inPlace.code, SaveDataCommand::kFailed);
    // The whole message is compared, so the system's reason must appear and no wording about
    // damage may be added.
    EXPECT_EQ(inPlace.err, "earflip-savedata: " + (data / "keepbox.json").string() + " cannot be read (" +
                               std::strerror(EISDIR) + ")\n");
    EXPECT_TRUE(std::filesystem::is_directory(data / "keepbox.json" / "inside"));
    // The directory must go before WriteGameData can save a file under the same name.
    std::filesystem::remove_all(data / "keepbox.json");

    // A save the player may not read, read by a process that cannot override permissions.
    WriteGameData();
    const std::string saved = ReadFile(data / "keepbox.json");
    // Mode 0 takes away every permission, the owner's included.
    ASSERT_EQ(::chmod((data / "keepbox.json").c_str(), 0), 0);
    // The folders are opened to everyone so that the unprivileged child can enter one and write
    // into the other. That leaves the save's own mode as the only obstacle.
    for (const TempFolder* writable : {&data, &out}) ASSERT_EQ(::chmod(writable->path().c_str(), 0777), 0);
    // Where the file can be read despite mode 0, the situation cannot be set up, so the rest is
    // skipped.
    if (!testsupport::ReadDeniedWithoutPrivileges((data / "keepbox.json").string())) {
        GTEST_SKIP() << "permissions do not hold here";
    }
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        const Result denied = Run({"--data-dir", Data(), "--out", file, "langID:Int"});
        const std::string expected = "earflip-savedata: " + (data / "keepbox.json").string() + " cannot be read (" +
                                     std::strerror(EACCES) + ")\n";
        // Test assertions made in the child would not be recorded by the parent, so the outcome is
        // reduced to an exit code, and the message is printed only when it differs.
        const bool reported = denied.code == SaveDataCommand::kFailed && denied.err == expected;
        if (!reported) std::fputs(denied.err.c_str(), stderr);
        testsupport::ExitChild(reported ? 0 : 1);
    });
    EXPECT_TRUE(end.Clean()) << end.Describe() << " (the child's stderr shows the message)";
    EXPECT_FALSE(std::filesystem::exists(file));
    // The tool must not have changed the mode to get at the file.
    EXPECT_EQ(std::filesystem::status(data / "keepbox.json").permissions(), std::filesystem::perms::none);
    // Read permission has to come back before the content can be compared.
    ASSERT_EQ(::chmod((data / "keepbox.json").c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(data / "keepbox.json"), saved);
}

TEST_F(SaveDataTool, RefusesAnOutputThatLeadsIntoTheDataFolder) {
    namespace fs = std::filesystem;
    WriteGameData();
    const std::string saved = ReadFile(data / "keepbox.json");
    fs::create_directories(data / "logs");
    fs::create_symlink(data / "keepbox.json", out / "link.json");
    // The link's target does not exist, but writing through the link would create it inside the
    // data folder.
    fs::create_symlink(data / "not-yet.json", out / "dangling.json");
    fs::create_directory_symlink(data.path(), out / "folder-link");
    // A hard link's path never passes through the data folder, so the match has to come from the
    // file itself, not from resolving the path.
    fs::create_hard_link(data / "keepbox.json", out / "hard.json");
    // With its own name the data folder can be left through ".." and entered again. The form that
    // starts from the output folder relies on both temporary folders having the same parent.
    const std::string name = data.path().filename().string();
    const std::string cases[] = {
        (data / "keepbox.json").string(),
        (data / "logs" / "earflip.log").string(),
        (data / "new" / "export.json").string(),
        (data / ".." / name / "keepbox.json").string(),
        (out / ".." / name / "keepbox.json").string(),
        Data(),
        Data() + "/",
        (out / "link.json").string(),
        (out / "dangling.json").string(),
        (out / "folder-link" / "keepbox.json").string(),
        (out / "hard.json").string(),
    };
    for (const std::string& target : cases) {
        SCOPED_TRACE(target);
        Result result = Run({"--data-dir", Data(), "--out", target, "langID:Int"});
        EXPECT_EQ(result.code, SaveDataCommand::kBadArguments);
        EXPECT_NE(result.err.find("is in the game's data folder"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(data / "keepbox.json"), saved);
    }
    // The refusal has to come before any folder is created for the output.
    EXPECT_FALSE(fs::exists(data / "new"));
    EXPECT_FALSE(fs::exists(data / "not-yet.json"));

    // A folder beside it whose name only begins the same is not inside it.
    const fs::path beside = data.path().string() + "-export.json";
    Result next = Run({"--data-dir", Data(), "--out", beside.string(), "langID:Int"});
    EXPECT_EQ(next.code, SaveDataCommand::kDone) << next.err;
    EXPECT_EQ(ReadFile(beside), R"({"list":[{"key":"langID","dataType":"Int","value":"1"}]})");
    // The file lies outside both temporary folders, so the test removes it itself.
    fs::remove(beside);
}

// The tool takes no lock and needs none: it only reads, and the game replaces each save whole (a finished
// temporary renamed over it), so it reads while a game holds the folder, and neither the game nor the
// game's lock notices.
TEST_F(SaveDataTool, ExportsWhileAGameHoldsTheDataFolder) {
    WriteGameData();
    constexpr std::chrono::seconds kLimit{60};
    const std::string dataDir = Data();
    const std::filesystem::path log = data / "logs" / "earflip.log";
    // The code -1 stays if the game never takes the folder, so the assertion after the child has
    // ended fails instead of passing on an export that was never made.
    Result during{-1, "", ""};
    std::string lockDuring;
    std::string errDuring;
    const testsupport::ChildEnd game = testsupport::RunInChildWithin(
        [&] {
            // No frame budget: the stop signal ends it, with its normal save.
            const char* argv[] = {"earflip", "--headless", "--data-dir", dataDir.c_str()};
            testsupport::ExitChild(engine::Engine::Main(4, argv, kBootScene));
        },
        kLimit,
        [&](int pid) {
            // Its first log line comes after it catches its stop signals.
            const auto deadline = std::chrono::steady_clock::now() + kLimit;
            // Waits until the child with this pid holds the folder, so the export cannot run
            // before the game does.
            const bool up = testsupport::WaitUntilHeldBy(data.path(), pid, kLimit);
            // The deadline was fixed before the wait for the lock, so both waits share one limit.
            // An empty log means the game may not handle the stop signal yet.
            while (up && ReadFile(log).empty() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (up) {
                during =
                    Run({"--data-dir", dataDir, "--out", (out / "during.txt").string(), "langID:Int", "time:Float"});
                // Read while the game is still running, as the content matters only as long as the
                // lock is held. It must still be the game's pid and a newline.
                lockDuring = ReadFile(data / engine::DataFolderLock::kFileName);
                if (lockDuring != std::to_string(pid) + "\n") errDuring = "the lock file changed: " + lockDuring;
            }
            ::kill(pid, SIGTERM);
        });
    // Every key asked for was stored, so the result is kDone; a locked folder makes no difference
    // to the code.
    ASSERT_EQ(during.code, SaveDataCommand::kDone) << during.err;
    EXPECT_EQ(ReadFile(out / "during.txt"), "キー: langID, 保存された値: 1\nキー: time, 保存された値: 42.5\n");
    EXPECT_TRUE(errDuring.empty()) << errDuring;
    // The game must also end normally after the signal, which shows that the export did not
    // disturb it.
    EXPECT_TRUE(game.Clean()) << game.Describe();
}

// Every export made while the store is saved over and over reads one whole save: the one before a save
// or the one after, never a mix or a half-written file.
TEST_F(SaveDataTool, ExportsDuringSavesReadOneWholeSaveEachTime) {
    WriteGameData();
    constexpr std::chrono::seconds kLimit{60};
    // Pairs the outcome of one export with the text of its file. The checks wait until the writer
    // has been stopped.
    struct Made {
        Result result;
        std::string text;
    };
    std::vector<Made> exports;
    const testsupport::ChildEnd writer = testsupport::RunInChildWithin(
        [&] {
            // Saves through the store, holding the folder as a game does, two alternating states of two
            // keys. It takes the folder after its first save, so that every export comes after one.
            engine::testing::World world;
            // The exit codes 2, 3 and 4 tell apart a scene that did not load, a failed save and a
            // lock that was not obtained.
            if (!world.LoadScene(kBootScene)) testsupport::ExitChild(2);
            engine::Keepbox store(data.path());
            engine::Keepbox::SetCurrent(&store);
            std::optional<engine::DataFolderLock> lock;
            // The loop has no end of its own; the parent kills the child once the exports are
            // made. Even rounds store langID 0 with time 10, odd rounds 1 with 11, so a pair such
            // as 0 and 11 would reveal a mix of two saves.
            for (int i = 0;; ++i) {
                AESHelper::SetEncryptedInt("langID", i % 2);
                AESHelper::SetEncryptedFloat("time", i % 2 == 0 ? 10.0f : 11.0f);
                if (!store.Save()) testsupport::ExitChild(3);
                // Taken in the first round only and kept in the optional from then on. The parent
                // waits for this lock, so a complete save exists by the time it starts exporting.
                if (!lock) lock = engine::DataFolderLock::Take(data.path());
                if (!lock->held()) testsupport::ExitChild(4);
            }
        },
        kLimit,
        [&](int pid) {
            if (testsupport::WaitUntilHeldBy(data.path(), pid, kLimit)) {
                for (int i = 0; i < 20; ++i) {
                    // Each export gets its own file, so one round's text cannot be mistaken for
                    // another's.
                    const std::string file = (out / ("during-" + std::to_string(i) + ".txt")).string();
                    Result result = Run({"--data-dir", Data(), "--out", file, "langID:Int", "time:Float"});
                    exports.push_back({std::move(result), ReadFile(file)});
                }
            }
            ::kill(pid, SIGKILL);
        });
    // Killed by the test, not ended by a failed save.
    EXPECT_FALSE(writer.exited) << writer.Describe();
    // Without this check an empty list would pass the loop below untested, as happens if the
    // writer never takes the folder.
    ASSERT_EQ(exports.size(), 20u);
    for (const Made& made : exports) {
        EXPECT_EQ(made.result.code, SaveDataCommand::kDone) << made.result.err;
        // The values of both keys are compared together, because each one alone would also look
        // right in a mixed export.
        EXPECT_TRUE(made.text == "キー: langID, 保存された値: 0\nキー: time, 保存された値: 10\n" ||
                    made.text == "キー: langID, 保存された値: 1\nキー: time, 保存された値: 11\n")
            << made.text;
    }
}
