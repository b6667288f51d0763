/*
 * Checks the store's entries in memory, the exact form of its JSON file, and what loading and
 * saving do when something is wrong. Most tests put a file into a temporary folder, open a Keepbox
 * on it, and look at the entries, the other names in the folder and the error lines gathered by
 * the fixture's log sink. A file that is broken as a whole is moved aside, one with bad entries
 * loads without them and is copied aside, and one that cannot be read stays put and blocks saving.
 * Loops that reuse the folder empty it and the error list first, because both are counted exactly.
 */
#include "engine/core/Log.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using engine::Keepbox;
using engine::Log;
using engine::LogLevel;
using EntryType = engine::Keepbox::EntryType;

using testsupport::ReadFile;
using testsupport::WriteFile;

// Compares the bits, because == would take -0.0 for 0.0 and hide a lost sign.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class KeepboxTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
        // Only errors are gathered; a test that expects a warning has to add a sink of its own.
        // The sink captures the fixture, so TearDown removes it.
        sink = Log::AddSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) errors.emplace_back(text);
        });
    }

    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetStderrEnabled(true);
    }

    fs::path File() const { return folder / "keepbox.json"; }

    // Names in the folder other than keepbox.json itself.
    std::vector<std::string> OtherFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename() != "keepbox.json") names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to make comparisons and
        // failure messages repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before `folder`, which refers to the path inside it.
    testsupport::TempFolder temp{"keepbox"};
    const fs::path& folder = temp.path();
    Log::SinkId sink = 0;
    std::vector<std::string> errors;
};

TEST_F(KeepboxTest, EntriesHaveOneTypeAndGettersFallBackToTheirDefault) {
    Keepbox store;
    EXPECT_FALSE(store.HasKey("lives"));
    EXPECT_EQ(store.GetInt("lives", 3), 3);
    EXPECT_EQ(store.GetString("lives", "none"), "none");
    EXPECT_EQ(store.GetFloat("lives", 0.5f), 0.5f);
    EXPECT_EQ(store.TypeOf("lives"), std::nullopt);

    store.SetInt("lives", 5);
    EXPECT_TRUE(store.HasKey("lives"));
    EXPECT_EQ(store.TypeOf("lives"), EntryType::Int);
    EXPECT_EQ(store.GetInt("lives", 3), 5);
    // A getter of another type does not convert: with the int 5 stored, GetFloat gives its default
    // 0.5 and not 5.0.
    EXPECT_EQ(store.GetString("lives", "none"), "none");
    EXPECT_EQ(store.GetFloat("lives", 0.5f), 0.5f);

    store.SetString("lives", "five");  // another type replaces the entry
    EXPECT_EQ(store.TypeOf("lives"), EntryType::String);
    EXPECT_EQ(store.GetString("lives", "none"), "five");
    EXPECT_EQ(store.GetInt("lives", 3), 3);

    store.SetFloat("lives", 2.25f);
    EXPECT_EQ(store.GetFloat("lives", 0.5f), 2.25f);
    EXPECT_EQ(store.GetString("lives", "none"), "none");

    store.SetString("empty", "");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "default"), "");  // an empty text is a value, not a missing entry

    store.DeleteKey("lives");
    EXPECT_FALSE(store.HasKey("lives"));
    EXPECT_EQ(store.GetFloat("lives", 0.5f), 0.5f);
    // Deleting a key that does not exist is allowed and has no effect.
    store.DeleteKey("never-there");
    store.SetInt("a", 1);
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(KeepboxTest, InMemoryStoreSavesNothing) {
    Keepbox store;
    store.SetInt("score", 10);
    EXPECT_TRUE(store.FilePath().empty());
    // Saving without a file counts as success, so a caller need not treat an in-memory store
    // differently.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, FileHasTheDocumentedFormInInsertionOrder) {
    Keepbox store(folder);
    store.SetString("name", "Usa");
    store.SetInt("lives", 3);
    store.SetFloat("speed", 0.5f);
    // An entry deleted before the save must leave no trace in the text compared below.
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
    // The whole text is compared, so the order of keys, the lack of spaces and the version field
    // are all part of what the store must keep writing.
    EXPECT_EQ(ReadFile(File()),
              R"({"version":1,"entries":{"name":{"type":"string","value":"Usa"},"lives":{"type":"int","value":3},)"
              R"("speed":{"type":"float","value":0.5}}})");
    EXPECT_TRUE(OtherFiles().empty());  // no temporary file left behind

    // Replacing an entry keeps its place; one deleted and set again goes to the end.
    store.SetFloat("name", 1.0f);
    store.DeleteKey("lives");
    store.SetInt("lives", 4);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(File()),
              R"({"version":1,"entries":{"name":{"type":"float","value":1.0},"speed":{"type":"float","value":0.5},)"
              R"("lives":{"type":"int","value":4}}})");
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, EveryValueReadsBackFromTheFile) {
    const float infinity = std::numeric_limits<float>::infinity();
    const float floats[] = {0.1f,
                            -0.0f,
                            1.0f / 3.0f,
                            123456.789f,
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            infinity,
                            -infinity,
                            7.038531e-26f};
    std::vector<float> values(std::begin(floats), std::end(floats));
    // The 11 chosen values are filled up to 2000 with random bit patterns, which reach exponents a
    // hand-written list would miss. The fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    while (values.size() < 2000) {
        std::uint32_t bits = random();
        float value;
        // Copying the bytes turns the pattern into a float without breaking the aliasing rules, as
        // a pointer cast would.
        std::memcpy(&value, &bits, sizeof value);
        // NaN patterns are passed over: a NaN read back need not have the same bits, which
        // SameFloat would demand. NaN is checked separately with isnan.
        if (!std::isnan(value)) values.push_back(value);
    }
    // These texts need escaping, hold more than ASCII, or begin with a zero byte; code that took
    // the last one for a C string would read it as empty.
    const std::string texts[] = {
        "", "plain", "\"quoted\" \\ and\nnew line", "日本語のテキスト", "QUJD+/8=", std::string(1, '\0') + "nul"};
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
    {
        // This store is gone before the file is opened again, so what is read below can come from
        // the file alone.
        Keepbox store(folder);
        for (std::size_t i = 0; i < values.size(); ++i) store.SetFloat("f" + std::to_string(i), values[i]);
        for (std::size_t i = 0; i < std::size(texts); ++i) store.SetString("s" + std::to_string(i), texts[i]);
        for (std::size_t i = 0; i < std::size(ints); ++i) store.SetInt("i" + std::to_string(i), ints[i]);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("キー", "value under a Japanese key");
        ASSERT_TRUE(store.Save());
    }
    Keepbox reloaded(folder);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The default 42 is returned if an entry is missing or has another type, so the failure
        // message shows that as well.
        float back = reloaded.GetFloat("f" + std::to_string(i), 42.0f);
        ASSERT_TRUE(SameFloat(back, values[i])) << "float " << i << ": " << values[i] << " came back as " << back;
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(reloaded.GetString("s" + std::to_string(i)), texts[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(reloaded.GetInt("i" + std::to_string(i)), ints[i]);
    EXPECT_TRUE(std::isnan(reloaded.GetFloat("nan", 0.0f)));
    EXPECT_EQ(reloaded.GetString("キー"), "value under a Japanese key");
    EXPECT_EQ(reloaded.Keys().front(), "f0");
    EXPECT_EQ(reloaded.Keys().back(), "キー");
    // Floats are written with the fewest digits that read back the same.
    EXPECT_NE(ReadFile(File()).find(R"("f0":{"type":"float","value":0.1})"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string good =
        R"({"version":1,"entries":{"name":{"type":"string","value":"Usa"},"lives":{"type":"int","value":3}}})";
    struct Case {
        const char* name;
        std::string contents;
        const char* fault;  // part of the error line
    };
    // Each of these faults concerns the file as a whole, so nothing is loaded from it. Version 0
    // is refused just like version 2, although its entry "lives" is well formed.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not JSON", "lives=3\n", "not valid JSON"},
        {"array at the top", R"([{"version":1}])", "array"},
        {"missing version", R"({"entries":{}})", "\"version\""},
        {"version as text", R"({"version":"1","entries":{}})", "\"version\""},
        {"newer version", R"({"version":2,"entries":{}})", "version 2"},
        {"missing entries", R"({"version":1})", "\"entries\""},
        {"entries as array", R"({"version":1,"entries":[]})", "\"entries\""},
        {"entries as text", R"({"version":1,"entries":"lives"})", "\"entries\""},
        {"entries as null", R"({"version":1,"entries":null})", "\"entries\""},
        {"older version", R"({"version":0,"entries":{"lives":{"type":"int","value":3}}})", "version 0"},
        {"version with a fraction", R"({"version":1.5,"entries":{}})", "\"version\""},
        {"not UTF-8", "{\"version\":1,\"entries\":{\"name\":{\"type\":\"string\",\"value\":\"\xff\"}}}",
         "not valid JSON"},
    };
    // The name ends with the UTC time to the second and has no numeric suffix, so a match also
    // shows that the first choice of name was free.
    const std::regex asideName(R"(keepbox\.json\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case. Two cases often fall within the same second, and an
        // aside file left over would force a suffix on the next name and spoil the count.
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        WriteFile(File(), c.contents);

        Keepbox store(folder);
        EXPECT_TRUE(store.Keys().empty());
        // The damaged file is moved, not copied: after the load nothing stands under the usual
        // name until a save.
        EXPECT_FALSE(fs::exists(File()));
        std::vector<std::string> others = OtherFiles();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_TRUE(std::regex_match(others[0], asideName)) << others[0];
        EXPECT_EQ(ReadFile(folder / others[0]), c.contents);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("[Keepbox] ")) << errors[0];
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(others[0]), std::string::npos) << errors[0];

        // The new store saves normally and leaves the damaged file as it was.
        store.SetInt("lives", 1);
        ASSERT_TRUE(store.Save());
        // A second store reads the file back, which shows that the save reached the disk and not
        // just the memory of the first.
        EXPECT_EQ(Keepbox(folder).GetInt("lives"), 1);
        EXPECT_EQ(ReadFile(folder / others[0]), c.contents);
    }
}

TEST_F(KeepboxTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverSavedOver) {
    auto modeOf = [](const fs::path& path) {
        struct stat info {};
        // lstat looks at the name itself and does not follow a link, so the mode is that of what
        // stands in the folder.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };

    // A folder in the file's place: no process reads it as a file, root included.
    fs::create_directories(File() / "inside");
    {
        Keepbox store(folder);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_EQ(store.ReadFault(), "cannot be read (" + std::string(std::strerror(EISDIR)) + ")");
        ASSERT_EQ(errors.size(), 1u);
        // The full line is compared because it has to tell the player that the file was left alone
        // and that saving is off.
        EXPECT_EQ(errors[0], "[Keepbox] " + File().string() + " " + store.ReadFault() +
                                 "; it is left as it is, the store starts empty and will not save over it");
        store.SetInt("lives", 1);
        // Setting an entry works in memory, but the save is refused, since the store does not know
        // what it would replace.
        EXPECT_FALSE(store.Save());
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[1], "[Keepbox] cannot save " + File().string() + ": it " + store.ReadFault() +
                                 " and saving would replace what it holds");
        EXPECT_TRUE(fs::is_directory(File() / "inside"));
        EXPECT_TRUE(OtherFiles().empty());
    }

    // A save the player may not read, opened by a process that cannot override permissions. The folder
    // is writable, so only the care of the store keeps the file from being moved or replaced.
    fs::remove_all(File());
    const std::string saved = R"({"version":1,"entries":{"lives":{"type":"int","value":3}}})";
    WriteFile(File(), saved);
    ASSERT_EQ(::chmod(File().c_str(), 0), 0);
    // The child without privileges needs to be able to create and rename files here; otherwise the
    // folder would stop the save and the test would prove nothing about the store.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (!testsupport::ReadDeniedWithoutPrivileges(File().string())) GTEST_SKIP() << "permissions do not hold here";
    // Test failures noted in a child do not reach the parent, so each check has an exit code of
    // its own: 2 for loaded entries, 3 for the fault text, 4 and 5 for the two saves.
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        Keepbox store(folder);
        if (!store.Keys().empty()) testsupport::ExitChild(2);
        if (store.ReadFault() != "cannot be read (" + std::string(std::strerror(EACCES)) + ")") {
            testsupport::ExitChild(3);
        }
        store.SetInt("lives", 1);
        if (store.Save()) testsupport::ExitChild(4);
        // Emptying the store must not lift the refusal: an empty save would wipe out the unread
        // file just the same.
        store.DeleteAll();
        if (store.Save()) testsupport::ExitChild(5);
    });
    EXPECT_TRUE(end.Clean()) << end.Describe();
    EXPECT_TRUE(OtherFiles().empty());
    EXPECT_EQ(modeOf(File()), 0u);
    // The mode is given back first, as this process may not be able to read the file without it
    // either.
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(File()), saved);
}

TEST_F(KeepboxTest, AsideNameTakenGetsANumericSuffix) {
    // Take the names from a second before this one (std::time reads a coarser clock that may lag) to
    // two minutes on, so the load below finds its own name taken however slowly a loaded machine gets
    // there.
    auto now = std::chrono::system_clock::now();
    std::vector<std::string> taken;
    // 121 names are taken, one for each second from one before now to 119 after it.
    for (int second = -1; second < 120; ++second) {
        std::time_t time = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm tm{};
        // The stamp ends in Z for UTC, so the time is broken down with gmtime_r; local time would
        // occupy names the store does not try.
        gmtime_r(&time, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
        taken.push_back(std::string("keepbox.json.corrupt-") + stamp);
        WriteFile(folder / taken.back(), "earlier damage");
    }
    // A lone brace is not valid JSON, so the load has to move this file aside.
    WriteFile(File(), "{");
    Keepbox store(folder);
    std::vector<std::string> others = OtherFiles();
    ASSERT_EQ(others.size(), taken.size() + 1);
    for (const std::string& name : taken) EXPECT_EQ(ReadFile(folder / name), "earlier damage");
    // The first clash is resolved with the suffix -2, added after the time stamp. The files
    // already there keep their names and their contents.
    auto added =
        std::find_if(others.begin(), others.end(), [](const std::string& name) { return name.ends_with("-2"); });
    ASSERT_NE(added, others.end());
    EXPECT_EQ(ReadFile(folder / *added), "{");
}

TEST_F(KeepboxTest, UnknownEntryTypesAreKeptAndWrittenBackUnchanged) {
    // The extra "note" member shows that the entire entry is carried along, not just its type and
    // value.
    const nlohmann::ordered_json future =
        nlohmann::ordered_json::parse(R"({"type":"vector2","value":{"x":1.5,"y":-2},"note":"from a later build"})");
    // The ordered form keeps members as written, whereas plain nlohmann::json sorts them by key
    // and would lose the order name, aim, lives that is checked below.
    nlohmann::ordered_json file = {{"version", 1},
                                   {"entries",
                                    {{"name", {{"type", "string"}, {"value", "Usa"}}},
                                     {"aim", future},
                                     {"lives", {{"type", "int"}, {"value", 3}}}}}};
    WriteFile(File(), file.dump());

    Keepbox store(folder);
    EXPECT_TRUE(errors.empty());
    // An entry of unknown type counts as present, yet each getter falls back to its default, since
    // none of the three types matches.
    EXPECT_TRUE(store.HasKey("aim"));
    EXPECT_EQ(store.TypeOf("aim"), EntryType::Unknown);
    EXPECT_EQ(store.GetString("aim", "default"), "default");
    EXPECT_EQ(store.GetInt("aim", -1), -1);
    EXPECT_EQ(store.GetFloat("aim", 0.25f), 0.25f);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"name", "aim", "lives"}));

    // Another entry is changed so that the file is written anew and the unknown one has to pass
    // through the store.
    store.SetInt("lives", 4);
    ASSERT_TRUE(store.Save());
    nlohmann::ordered_json saved = nlohmann::ordered_json::parse(ReadFile(File()));
    EXPECT_EQ(saved["entries"]["aim"], future);
    EXPECT_EQ(saved["entries"].begin().key(), "name");
    EXPECT_EQ(std::next(saved["entries"].begin()).key(), "aim");

    store.SetInt("aim", 7);  // a known type replaces the unknown entry
    EXPECT_EQ(store.GetInt("aim"), 7);
}

TEST_F(KeepboxTest, SaveCreatesTheFolderAndReportsFailures) {
    // Neither folder exists yet. Opening a store there is no error and gives an empty one; the
    // folders are made by the save.
    fs::path nested = folder / "a" / "b";
    {
        Keepbox store(nested);
        EXPECT_TRUE(store.Keys().empty());
        store.SetString("k", "v");
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(Keepbox(nested).GetString("k"), "v");
    EXPECT_TRUE(errors.empty());

    // A file where the folder should be: nothing can be created under it.
    WriteFile(folder / "blocker", "x");
    // Opening the store under the blocker logs nothing, so the single error counted below comes
    // from the save.
    Keepbox blocked(folder / "blocker" / "data");
    blocked.SetInt("k", 1);
    EXPECT_FALSE(blocked.Save());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[Keepbox] cannot save ")) << errors[0];
}

TEST_F(KeepboxTest, SaveNeverWritesThroughAPlantedLinkAndAPrivateFileStaysPrivate) {
    // A umask that lets a new file be read by others, so that a save which forgot the mode would show.
    struct UmaskGuard {
        // Setting the umask returns the old one, which the destructor puts back because it holds
        // for the whole process. Under 022 a file asked for with mode 0666 gets 0644, clearly
        // different from the 0600 expected later.
        mode_t saved = ::umask(022);
        ~UmaskGuard() { ::umask(saved); }
    } mask;
    auto modeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    {
        Keepbox first(folder);
        first.SetInt("lives", 3);
        ASSERT_TRUE(first.Save());
    }
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);

    // Links where this process puts its temporary file: to a file of someone else's, and dangling
    // (following it would create the file it names).
    const fs::path planted = folder / ("keepbox.json.tmp-" + std::to_string(::getpid()));
    const fs::path outside = folder / "outside.txt";
    const fs::path dangling = folder / "made-through-a-link";
    WriteFile(outside, "keep me");
    const fs::path targets[] = {outside, dangling};
    // Opened before a link is planted, so this load sees just the saved file; the two saves then
    // meet the links.
    Keepbox store(folder);
    std::int32_t lives = 3;
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.filename().string());
        // Removes the link of the previous round and not the file it points to; in the first round
        // there is nothing to remove, which is no error.
        fs::remove(planted);
        fs::create_symlink(target, planted);
        store.SetInt("lives", ++lives);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Keepbox(folder).GetInt("lives"), lives);
        // symlink_status does not follow links, so this fails if the save had moved a link into
        // the place of the file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        EXPECT_EQ(modeOf(File()), 0600u);
        // The link is still there and unchanged, so the save neither wrote through it nor replaced
        // it but used another name.
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(fs::read_symlink(planted), target);
        EXPECT_EQ(ReadFile(outside), "keep me");
        // Shows that nothing created the file the dangling link names; checking without following
        // also notices a link under that name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    std::vector<std::string> warnings;
    // The fixture's sink drops warnings, so this one gathers them. It refers to a local vector and
    // is therefore removed ahead of the first ASSERT, which could leave the test early.
    Log::SinkId warningSink = Log::AddSink([&warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    {
        Keepbox store(folder);
        // The byte 0xFF does not occur in valid UTF-8. It comes back as one replacement character,
        // while "ok" before it is kept.
        store.SetString("raw", "ok\xFF");
        store.SetString("fine", "fine");
        EXPECT_TRUE(store.Save());
    }
    Log::RemoveSink(warningSink);
    // One warning for two texts: the well-formed "fine" causes none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"raw\""), std::string::npos) << warnings[0];
    Keepbox reloaded(folder);
    EXPECT_EQ(reloaded.GetString("raw"), "ok\uFFFD");
    EXPECT_EQ(reloaded.GetString("fine"), "fine");
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, TemporaryFilesOfDeadWritersAreRemoved) {
    // A child that exits at once and is waited for yields a process id that has just ceased to be
    // in use, which marks its temporary file as left behind.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string stale = "keepbox.json.tmp-" + std::to_string(child);
    // The parent of the test process is still running, so its id stands for a writer that is
    // alive.
    const std::string live = "keepbox.json.tmp-" + std::to_string(::getppid());
    WriteFile(folder / stale, "{\"version\":1,");
    WriteFile(folder / live, "{\"version\":1,");

    Keepbox store(folder);
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / live));  // its writer may still be saving
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, CurrentIsTheInstalledStoreOrAProcessWideOne) {
    // Kept as a reference because the checks compare addresses: the same fallback object has to
    // come back each time nothing is installed.
    Keepbox& fallback = Keepbox::Current();
    EXPECT_TRUE(fallback.FilePath().empty());
    {
        Keepbox installed(folder);
        // SetCurrent takes a plain pointer to a local object and does not own it; the store has to
        // be uninstalled before it is gone.
        Keepbox::SetCurrent(&installed);
        EXPECT_EQ(&Keepbox::Current(), &installed);
        Keepbox::SetCurrent(nullptr);
        EXPECT_EQ(&Keepbox::Current(), &fallback);
        // Installed once more so that the end of the block destroys the store while it is the
        // current one.
        Keepbox::SetCurrent(&installed);
    }
    // A destroyed store uninstalls itself.
    EXPECT_EQ(&Keepbox::Current(), &fallback);
}

// A save killed at any moment leaves the old contents or the new, never a damaged file.
TEST_F(KeepboxTest, KilledSaveLeavesEitherTheOldOrTheNewContents) {
    struct Contents {
        std::string name;
        std::int32_t count;
        float ratio;
        bool extra;
    };
    // Large enough that writing takes a while, different in size and keys so that a mix would show.
    const Contents a{std::string(24000, 'a'), 1, 0.25f, false};
    const Contents b{std::string(40000, 'b'), 2, 0.75f, true};
    auto apply = [](Keepbox& store, const Contents& contents) {
        // Clearing first keeps the "extra" of one state out of the other and fixes the order of
        // keys that `holds` expects.
        store.DeleteAll();
        store.SetString("name", contents.name);
        store.SetInt("count", contents.count);
        store.SetFloat("ratio", contents.ratio);
        if (contents.extra) store.SetString("extra", "only in B");
    };
    auto holds = [](const Keepbox& store, const Contents& contents) {
        std::vector<std::string> keys{"name", "count", "ratio"};
        if (contents.extra) keys.push_back("extra");
        return store.Keys() == keys && store.GetString("name") == contents.name &&
               store.GetInt("count") == contents.count && store.GetFloat("ratio") == contents.ratio;
    };

    // The parent's store is copied into each child by fork, so the children save without loading
    // the file first.
    Keepbox writer(folder);
    // Calibrate the kill delays on this machine's save time, so that kills land before, inside and
    // after whole saves.
    auto start = std::chrono::steady_clock::now();
    const int calibrationSaves = 6;
    for (int i = 0; i < calibrationSaves; ++i) {
        // Even rounds save b and odd ones a, so after the sixth the file holds a, and a child's
        // first save changes it to b.
        apply(writer, i % 2 == 0 ? b : a);
        ASSERT_TRUE(writer.Save());
    }
    auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() /
        calibrationSaves;
    // Delays run from 0 to three times the average save: 400 microseconds give up to 1200. The
    // floor of 200 keeps a useful spread where saves are very fast.
    std::uniform_int_distribution<long> delay(0, std::max<long>(3 * saveMicros, 200));
    std::mt19937 random(12345);

    const int runs = 300;
    int sawA = 0;
    int sawB = 0;
    // Seven seconds bound the loop, so a slow machine ends with fewer than 300 runs instead of
    // holding up the suite.
    auto budgetEnd = std::chrono::steady_clock::now() + std::chrono::seconds(7);
    int run = 0;
    for (; run < runs && std::chrono::steady_clock::now() < budgetEnd; ++run) {
        // Through this pipe the child tells that it is running, so the delay counts from the start
        // of its saves and not from the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(1);
            // The child saves b and a in turn without end, so it can leave this loop only by being
            // killed, as the parent checks.
            for (bool second = false;; second = !second) {
                apply(writer, second ? a : b);
                writer.Save();
            }
        }
        ::close(ready[1]);
        char go = 0;
        // The parent has closed its own writing end, so if the child dies early the read returns 0
        // and the test fails instead of hanging.
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaping the child comes before the load: while it is a zombie its id is still taken, and
        // the load removes the temporary files of dead writers only.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        Keepbox reader(folder);
        // The list is not cleared between runs, so a single error line from a load ends the test.
        // The text of the first one is fetched only on failure, when there is one.
        ASSERT_TRUE(errors.empty()) << "run " << run << ": " << errors.front();
        bool isA = holds(reader, a);
        bool isB = holds(reader, b);
        ASSERT_TRUE(isA || isB) << "run " << run << ": the file holds neither contents";
        sawA += isA;
        sawB += isB;
        // No aside file, and the killed writer's temporary file is gone with the new load.
        std::vector<std::string> others = OtherFiles();
        ASSERT_TRUE(others.empty()) << "run " << run << ": " << others.front();
    }
    // The number of runs goes into the test report, since the time limit makes it vary between
    // machines.
    RecordProperty("runs", run);
    // Kills spread over several saves must have caught the file in both states.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

}  // namespace

namespace {

// Nest(3) is "[[[]]]": three arrays inside each other, the innermost one empty.
std::string Nest(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A file whose entry "bad" is `badEntry`, between two good ones.
std::string FileWith(const std::string& badEntry) {
    // The entry's text is pasted in as it is, so it has to be a complete JSON value on its own.
    return R"({"version":1,"entries":{"name":{"type":"string","value":"Usa"},"bad":)" + badEntry +
           R"(,"lives":{"type":"int","value":3}}})";
}

constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

}  // namespace

TEST_F(KeepboxTest, AnEntryNestedTooDeeplyIsLeftOutAndTheRestLoad) {
    // The file nests 3 levels before an entry's value: 256 in all is the most that reads.
    struct Case {
        const char* name;
        std::string entry;
    };
    // The file's object, "entries" and the entry itself take three levels, so Nest(254) reaches 3
    // + 254 = 257, one more than is read, while Nest(253) in the next test just fits.
    const Case cases[] = {
        {"far too deep, of a type this build does not know", R"({"type":"vector9","value":)" + Nest(1000000) + "}"},
        {"far too deep, as the value of an int", R"({"type":"int","value":)" + Nest(1000000) + "}"},
        {"one level past the limit", R"({"type":"vector9","value":)" + Nest(254) + "}"},
    };
    const std::regex asideName(R"(keepbox\.json\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        const std::string contents = FileWith(c.entry);
        WriteFile(File(), contents);

        // First in a child of its own, on a copy: a load that overflows the stack must not take the suite.
        testsupport::TempFolder copy{"keepbox-child"};
        // Loading leaves an aside file behind, so the child works in another folder; otherwise the
        // parent's load would find one there and the count of one would not hold.
        fs::copy_file(File(), copy / "keepbox.json");
        const testsupport::ChildEnd end = testsupport::RunInChild([&] { Keepbox store(copy.path()); });
        ASSERT_TRUE(end.Clean()) << "loading " << end.Describe();

        Keepbox store(folder);
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"name", "lives"}));
        EXPECT_EQ(store.GetString("name"), "Usa");
        EXPECT_EQ(store.GetInt("lives"), 3);
        std::vector<std::string> others = OtherFiles();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_TRUE(std::regex_match(others[0], asideName)) << others[0];
        EXPECT_EQ(ReadFile(folder / others[0]), contents);
        ASSERT_EQ(errors.size(), 1u);
        for (const std::string& part : {std::string("[Keepbox] "), File().string(), std::string("\"bad\""),
                                        std::string("256 levels"), others[0]}) {
            EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
        }
        // The bad value is up to two million bytes long, so this bound shows that the line does
        // not quote it in full.
        EXPECT_LT(errors[0].size(), 400u);
        // Until the next save the file stays where it was, so nothing that loaded is lost by a crash.
        EXPECT_EQ(ReadFile(File()), contents);

        // The save drops the bad entry from the file for good; from here on the aside copy is the
        // one place that still has it.
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Keepbox(folder).Keys(), (std::vector<std::string>{"name", "lives"}));
        EXPECT_EQ(ReadFile(folder / others[0]), contents);
    }
}

TEST_F(KeepboxTest, TheFileIsReadWithinItsNestingAndSizeBounds) {
    {
        SCOPED_TRACE("an entry at the nesting limit is kept as it is");
        const std::string atLimit = R"({"type":"vector9","value":)" + Nest(253) + "}";
        WriteFile(File(), FileWith(atLimit));
        Keepbox store(folder);
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"name", "bad", "lives"}));
        EXPECT_TRUE(errors.empty());
        ASSERT_TRUE(store.Save());
        // The entry is of an unknown type and nothing was changed, so the rewritten file has to
        // equal the original byte for byte.
        EXPECT_EQ(ReadFile(File()), FileWith(atLimit));
    }
    std::string atCap = FileWith(R"({"type":"int","value":7})");
    // Spaces after the last brace are valid JSON, so the file grows to exactly 16777216 bytes
    // without a change in meaning.
    atCap.append(kMaxFileBytes - atCap.size(), ' ');
    {
        SCOPED_TRACE("a file of exactly 16 MiB reads");
        WriteFile(File(), atCap);
        EXPECT_EQ(Keepbox(folder).GetInt("bad"), 7);
        EXPECT_TRUE(errors.empty());
    }

    struct Damage {
        const char* name;
        std::string contents;
        const char* fault;
    };
    // These faults cost the whole file. The first has no entry that could be left out, the second
    // is too large to be read, and 1e309 exceeds the largest double, about 1.8e308, so the number
    // itself does not parse. By contrast 1e39 fits a double, and the next test loses just that
    // entry.
    const Damage cases[] = {
        {"a file nested too deeply", Nest(100000), "deeper than 256 levels"},
        {"one byte over 16 MiB", atCap + " ", "larger than 16777216 bytes"},
        {"a number beyond a double", FileWith(R"({"type":"float","value":1e309})"), "out of range"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        WriteFile(File(), c.contents);
        Keepbox store(folder);
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_FALSE(fs::exists(File()));
        std::vector<std::string> others = OtherFiles();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_EQ(ReadFile(folder / others[0]), c.contents);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0].substr(0, 400);
        // An error line quotes a short start of a bad value, never the value.
        EXPECT_LT(errors[0].size(), 400u) << errors[0].substr(0, 400);
    }
}

namespace {

// A file whose entries `bad` stand between well-formed ones, among them the int and float limits.
std::string FileAmongGoodOnes(const std::string& bad) {
    // `bad` is one or more "key":value pairs with commas between them but none at either end. It
    // must not be empty, as two commas in a row would break the whole file.
    return R"({"version":1,"entries":{"name":{"type":"string","value":"Usa"},)" + bad +
           R"(,"max":{"type":"int","value":2147483647},"min":{"type":"int","value":-2147483648},)"
           R"("speed":{"type":"float","value":3.4028235e38},"nan":{"type":"float","value":"NaN"}}})";
}

// In the order of the file, because Keys is compared as a list; the bad entries have to vanish
// without moving the others.
const std::vector<std::string> kGoodKeys = {"name", "max", "min", "speed", "nan"};

// The limits matter here: both ends of int32 and the largest float have to load, so the range
// checks that refuse their neighbours must not be one too strict.
void ExpectTheGoodOnes(const Keepbox& store) {
    EXPECT_EQ(store.Keys(), kGoodKeys);
    EXPECT_EQ(store.GetString("name"), "Usa");
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.GetFloat("speed"), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
}

}  // namespace

// One bad entry used to cost every other: the store started empty, as on a first run.
TEST_F(KeepboxTest, AMalformedEntryIsLeftOutByKeyAndEveryOtherLoads) {
    struct Case {
        const char* name;
        std::string entry;  // the value of the entry "bad"
        std::string fault;  // what its line says is wrong
    };
    // The int cases sit right beside the limits: 2147483647 loads as "max" above, while 2147483648
    // is refused. The last case has a value of 100000 letters, of which the line reports 99962
    // bytes as cut, so about 40 are shown.
    const Case cases[] = {
        {"int value null", R"({"type":"int","value":null})", R"(has null as the value of the int entry "bad")"},
        {"string value null", R"({"type":"string","value":null})", R"(has null as the value of the string entry)"},
        {"float value null", R"({"type":"float","value":null})", R"(has null as the value of the float entry)"},
        {"value missing", R"({"type":"int"})", R"(has no "value" in entry "bad")"},
        {"type missing", R"({"value":3})", R"(has no "type" text in entry "bad")"},
        {"type not text", R"({"type":1,"value":3})", R"(has no "type" text in entry "bad")"},
        {"a number where a string belongs", R"({"type":"string","value":3})", "has 3 as the value of the string"},
        {"an object where a string belongs", R"({"type":"string","value":{"a":1}})", R"(has {"a":1} as the value)"},
        {"entry a number", "3", R"(has a JSON number as entry "bad", not an object)"},
        {"entry a text", R"("3")", R"(has a JSON string as entry "bad", not an object)"},
        {"entry an array", R"([{"type":"int","value":3}])", R"(has a JSON array as entry "bad", not an object)"},
        {"entry null", "null", R"(has a JSON null as entry "bad", not an object)"},
        {"int one above int32", R"({"type":"int","value":2147483648})", "has 2147483648 as the value of the int"},
        {"int one below int32", R"({"type":"int","value":-2147483649})", "has -2147483649 as the value of the int"},
        {"int far beyond 64 bits", R"({"type":"int","value":18446744073709551615})", "has 18446744073709551615"},
        {"int 1.5", R"({"type":"int","value":1.5})", "has 1.5 as the value of the int"},
        {"int NaN", R"({"type":"int","value":"NaN"})", R"(has "NaN" as the value of the int)"},
        {"int as digits in text", R"({"type":"int","value":"3"})", R"(has "3" as the value of the int)"},
        {"int true", R"({"type":"int","value":true})", "has true as the value of the int"},
        {"float 1e39", R"({"type":"float","value":1e39})", "has 1e+39 as the value of the float"},
        {"float -1e39", R"({"type":"float","value":-1e39})", "has -1e+39 as the value of the float"},
        {"float other text", R"({"type":"float","value":"fast"})", R"(has "fast" as the value of the float)"},
        {"a long bad value", R"({"type":"int","value":")" + std::string(100000, 'x') + "\"}",
         "xxx…(99962 more bytes) as the value of the int"},
    };
    const std::regex asideName(R"(keepbox\.json\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        const std::string contents = FileAmongGoodOnes(R"("bad":)" + c.entry);
        WriteFile(File(), contents);

        Keepbox store(folder);
        ExpectTheGoodOnes(store);
        EXPECT_FALSE(store.HasKey("bad"));
        // An empty fault means that the file as a whole was read. That is why this store may save
        // over it, unlike one whose file could not be opened.
        EXPECT_TRUE(store.ReadFault().empty());
        // The file as found is kept byte for byte under the aside name, and stays in its place until the
        // next save, so nothing of it is lost.
        std::vector<std::string> others = OtherFiles();
        ASSERT_EQ(others.size(), 1u);
        EXPECT_TRUE(std::regex_match(others[0], asideName)) << others[0];
        EXPECT_EQ(ReadFile(folder / others[0]), contents);
        EXPECT_EQ(ReadFile(File()), contents);
        ASSERT_EQ(errors.size(), 1u);
        // The line has to carry the path, the fault with its key, and the name of the copy, so
        // that the player's file can be found and mended from the log alone.
        for (const std::string& part : {std::string("[Keepbox] ") + File().string() + " ", c.fault,
                                        std::string("; it is left out, the other entries load, and the file as "
                                                    "found is kept as ") +
                                            others[0]}) {
            EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
        }
        EXPECT_LT(errors[0].size(), 400u);

        ASSERT_TRUE(store.Save());
        errors.clear();
        // The saved file no longer has the bad entry, so loading it logs nothing and adds no
        // second aside file.
        Keepbox reloaded(folder);
        ExpectTheGoodOnes(reloaded);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(OtherFiles(), std::vector<std::string>{others[0]});
        EXPECT_EQ(ReadFile(folder / others[0]), contents);
    }
}

TEST_F(KeepboxTest, EachBadEntryIsNamedOnceAndAFileFullOfThemCannotFloodTheLog) {
    {
        SCOPED_TRACE("three bad entries of three kinds, and one of a later build's types kept");
        WriteFile(File(), FileAmongGoodOnes(R"("a":{"type":"int","value":1.5},"b":7,"c":{"type":"string"},)"
                                            R"("later":{"type":"vector9","value":[1,2]})"));
        Keepbox store(folder);
        // "later" is of an unknown type but well formed, so it is kept in its place between the
        // others while a, b and c are left out.
        EXPECT_EQ(store.Keys(), (std::vector<std::string>{"name", "later", "max", "min", "speed", "nan"}));
        ASSERT_EQ(errors.size(), 3u);
        EXPECT_NE(errors[0].find(R"(the int entry "a";)"), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find(R"(as entry "b",)"), std::string::npos) << errors[1];
        EXPECT_NE(errors[2].find(R"(in entry "c";)"), std::string::npos) << errors[2];
        // Three bad entries, yet a single copy: the aside file is made once per load and not once
        // per entry.
        EXPECT_EQ(OtherFiles().size(), 1u);
    }
    {
        SCOPED_TRACE("one bad entry too deep and one malformed, in one file");
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        // 300 arrays below the three outer levels make 303, over the limit of 256. The entry after
        // it is still judged by itself, so skipping the deep value must end at the right place.
        WriteFile(File(), FileAmongGoodOnes(R"("deep":{"type":"vector9","value":)" + Nest(300) +
                                            R"(},"bad":{"type":"int","value":"x"})"));
        Keepbox store(folder);
        ExpectTheGoodOnes(store);
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find(R"(has the entry "deep" nested deeper than 256 levels; it is left out)"),
                  std::string::npos)
            << errors[0];
        EXPECT_NE(errors[1].find(R"(has "x" as the value of the int entry "bad"; it is left out)"), std::string::npos)
            << errors[1];
    }
    const std::size_t named = Keepbox::kLeftOutNamed;
    // One count at the limit, one just past it and one far past it, since the summary line must
    // appear from the first entry that is not named.
    for (std::size_t bad : {named, named + 1, named + 50}) {
        SCOPED_TRACE(std::to_string(bad) + " bad entries");
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        std::string entries;
        // Joins "k0":null, "k1":null and so on, with a comma before each but the first.
        for (std::size_t i = 0; i < bad; ++i) entries += (i ? "," : "") + ("\"k" + std::to_string(i) + "\":null");
        WriteFile(File(), FileAmongGoodOnes(entries));
        Keepbox store(folder);
        ExpectTheGoodOnes(store);
        // What remains after the named ones: 50 for named + 50, and 0 at the limit, where no
        // summary line is expected.
        const std::size_t more = bad - std::min(bad, named);
        ASSERT_EQ(errors.size(), named + (more ? 1 : 0));
        // The last line that names an entry is for the one numbered named - 1, so entries are
        // reported in file order from the start.
        EXPECT_NE(errors[named - 1].find("entry \"k" + std::to_string(named - 1) + "\""), std::string::npos);
        if (more) {
            EXPECT_NE(errors.back().find(" has " + std::to_string(more) +
                                         " more entries that cannot be read; they are left out too"),
                      std::string::npos)
                << errors.back();
        }
    }
}

TEST_F(KeepboxTest, AToolsReadOnlyLoadLeavesBadEntriesOutAndTheFileAlone) {
    const std::string contents = FileAmongGoodOnes(R"("bad":{"type":"float","value":1e39})");
    WriteFile(File(), contents);
    // Made without a folder, so it has no file of its own; the path is handed to the load instead.
    Keepbox store;
    std::string fault;
    std::vector<Keepbox::LeftOut> leftOut;
    // Returns true although an entry is bad: such entries are listed in `leftOut`, while `fault`
    // explains a load that fails as a whole.
    ASSERT_TRUE(store.LoadReadOnly(File(), fault, leftOut)) << fault;
    ExpectTheGoodOnes(store);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].key, "bad");
    EXPECT_EQ(leftOut[0].fault, R"(has 1e+39 as the value of the float entry "bad")");
    // The caller gets the faults as data, so nothing goes to the error log and no aside copy is
    // made.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(OtherFiles().empty());
    EXPECT_EQ(ReadFile(File()), contents);
}
