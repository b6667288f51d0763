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

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class KeepboxTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetStderrEnabled(false);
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
        std::sort(names.begin(), names.end());
        return names;
    }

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
    store.DeleteKey("never-there");
    store.SetInt("a", 1);
    store.DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
}

TEST_F(KeepboxTest, InMemoryStoreSavesNothing) {
    Keepbox store;
    store.SetInt("score", 10);
    EXPECT_TRUE(store.FilePath().empty());
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, FileHasTheDocumentedFormInInsertionOrder) {
    Keepbox store(folder);
    store.SetString("name", "Usa");
    store.SetInt("lives", 3);
    store.SetFloat("speed", 0.5f);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    ASSERT_TRUE(store.Save());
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
    std::mt19937 random(7);
    while (values.size() < 2000) {
        std::uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value)) values.push_back(value);
    }
    const std::string texts[] = {
        "", "plain", "\"quoted\" \\ and\nnew line", "日本語のテキスト", "QUJD+/8=", std::string(1, '\0') + "nul"};
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::max(),
                                 std::numeric_limits<std::int32_t>::min()};
    {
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
        {"entry not an object", R"({"version":1,"entries":{"lives":3}})", "\"lives\""},
        {"entry without type", R"({"version":1,"entries":{"lives":{"value":3}}})", "\"lives\""},
        {"entry without value", R"({"version":1,"entries":{"lives":{"type":"int"}}})", "\"lives\""},
        {"int not an integer", R"({"version":1,"entries":{"lives":{"type":"int","value":1.5}}})", "\"lives\""},
        {"int out of range", R"({"version":1,"entries":{"lives":{"type":"int","value":2147483648}}})", "\"lives\""},
        {"int as text", R"({"version":1,"entries":{"lives":{"type":"int","value":"3"}}})", "\"lives\""},
        {"string as number", R"({"version":1,"entries":{"name":{"type":"string","value":3}}})", "\"name\""},
        {"float as other text", R"({"version":1,"entries":{"speed":{"type":"float","value":"fast"}}})", "\"speed\""},
        {"float out of range", R"({"version":1,"entries":{"speed":{"type":"float","value":1e39}}})", "\"speed\""},
        {"float as null", R"({"version":1,"entries":{"speed":{"type":"float","value":null}}})", "\"speed\""},
    };
    const std::regex asideName(R"(keepbox\.json\.corrupt-\d{8}T\d{6}Z)");
    for (const Case& c : cases) {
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
        EXPECT_EQ(Keepbox(folder).GetInt("lives"), 1);
        EXPECT_EQ(ReadFile(folder / others[0]), c.contents);
    }
}

TEST_F(KeepboxTest, AFileThatCannotBeReadIsLeftAsItIsAndNeverSavedOver) {
    auto modeOf = [](const fs::path& path) {
        struct stat info {};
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
        EXPECT_EQ(errors[0], "[Keepbox] " + File().string() + " " + store.ReadFault() +
                                 "; it is left as it is, the store starts empty and will not save over it");
        store.SetInt("lives", 1);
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
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    if (!testsupport::ReadDeniedWithoutPrivileges(File().string())) GTEST_SKIP() << "permissions do not hold here";
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        Keepbox store(folder);
        if (!store.Keys().empty()) testsupport::ExitChild(2);
        if (store.ReadFault() != "cannot be read (" + std::string(std::strerror(EACCES)) + ")") {
            testsupport::ExitChild(3);
        }
        store.SetInt("lives", 1);
        if (store.Save()) testsupport::ExitChild(4);
        store.DeleteAll();
        if (store.Save()) testsupport::ExitChild(5);
    });
    EXPECT_TRUE(end.Clean()) << end.Describe();
    EXPECT_TRUE(OtherFiles().empty());
    EXPECT_EQ(modeOf(File()), 0u);
    ASSERT_EQ(::chmod(File().c_str(), 0600), 0);
    EXPECT_EQ(ReadFile(File()), saved);
}

TEST_F(KeepboxTest, AsideNameTakenGetsANumericSuffix) {
    // Take the names from a second before this one (std::time reads a coarser clock that may lag) to
    // two minutes on, so the load below finds its own name taken however slowly a loaded machine gets
    // there.
    auto now = std::chrono::system_clock::now();
    std::vector<std::string> taken;
    for (int second = -1; second < 120; ++second) {
        std::time_t time = std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm tm{};
        gmtime_r(&time, &tm);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
        taken.push_back(std::string("keepbox.json.corrupt-") + stamp);
        WriteFile(folder / taken.back(), "earlier damage");
    }
    WriteFile(File(), "{");
    Keepbox store(folder);
    std::vector<std::string> others = OtherFiles();
    ASSERT_EQ(others.size(), taken.size() + 1);
    for (const std::string& name : taken) EXPECT_EQ(ReadFile(folder / name), "earlier damage");
    auto added =
        std::find_if(others.begin(), others.end(), [](const std::string& name) { return name.ends_with("-2"); });
    ASSERT_NE(added, others.end());
    EXPECT_EQ(ReadFile(folder / *added), "{");
}

TEST_F(KeepboxTest, UnknownEntryTypesAreKeptAndWrittenBackUnchanged) {
    const nlohmann::ordered_json future =
        nlohmann::ordered_json::parse(R"({"type":"vector2","value":{"x":1.5,"y":-2},"note":"from a later build"})");
    nlohmann::ordered_json file = {{"version", 1},
                                   {"entries",
                                    {{"name", {{"type", "string"}, {"value", "Usa"}}},
                                     {"aim", future},
                                     {"lives", {{"type", "int"}, {"value", 3}}}}}};
    WriteFile(File(), file.dump());

    Keepbox store(folder);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(store.HasKey("aim"));
    EXPECT_EQ(store.TypeOf("aim"), EntryType::Unknown);
    EXPECT_EQ(store.GetString("aim", "default"), "default");
    EXPECT_EQ(store.GetInt("aim", -1), -1);
    EXPECT_EQ(store.GetFloat("aim", 0.25f), 0.25f);
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"name", "aim", "lives"}));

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
    Keepbox blocked(folder / "blocker" / "data");
    blocked.SetInt("k", 1);
    EXPECT_FALSE(blocked.Save());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[Keepbox] cannot save ")) << errors[0];
}

TEST_F(KeepboxTest, SaveNeverWritesThroughAPlantedLinkAndAPrivateFileStaysPrivate) {
    // A umask that lets a new file be read by others, so that a save which forgot the mode would show.
    struct UmaskGuard {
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
    Keepbox store(folder);
    std::int32_t lives = 3;
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.filename().string());
        fs::remove(planted);
        fs::create_symlink(target, planted);
        store.SetInt("lives", ++lives);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(Keepbox(folder).GetInt("lives"), lives);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(File())));
        EXPECT_EQ(modeOf(File()), 0600u);
        EXPECT_TRUE(fs::is_symlink(planted));
        EXPECT_EQ(fs::read_symlink(planted), target);
        EXPECT_EQ(ReadFile(outside), "keep me");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dangling)));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
    std::vector<std::string> warnings;
    Log::SinkId warningSink = Log::AddSink([&warnings](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    {
        Keepbox store(folder);
        store.SetString("raw", "ok\xFF");
        store.SetString("fine", "fine");
        EXPECT_TRUE(store.Save());
    }
    Log::RemoveSink(warningSink);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"raw\""), std::string::npos) << warnings[0];
    Keepbox reloaded(folder);
    EXPECT_EQ(reloaded.GetString("raw"), "ok\uFFFD");
    EXPECT_EQ(reloaded.GetString("fine"), "fine");
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, TemporaryFilesOfDeadWritersAreRemoved) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string stale = "keepbox.json.tmp-" + std::to_string(child);
    const std::string live = "keepbox.json.tmp-" + std::to_string(::getppid());
    WriteFile(folder / stale, "{\"version\":1,");
    WriteFile(folder / live, "{\"version\":1,");

    Keepbox store(folder);
    EXPECT_FALSE(fs::exists(folder / stale));
    EXPECT_TRUE(fs::exists(folder / live));  // its writer may still be saving
    EXPECT_TRUE(errors.empty());
}

TEST_F(KeepboxTest, CurrentIsTheInstalledStoreOrAProcessWideOne) {
    Keepbox& fallback = Keepbox::Current();
    EXPECT_TRUE(fallback.FilePath().empty());
    {
        Keepbox installed(folder);
        Keepbox::SetCurrent(&installed);
        EXPECT_EQ(&Keepbox::Current(), &installed);
        Keepbox::SetCurrent(nullptr);
        EXPECT_EQ(&Keepbox::Current(), &fallback);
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

    Keepbox writer(folder);
    // Calibrate the kill delays on this machine's save time, so that kills land before, inside and
    // after whole saves.
    auto start = std::chrono::steady_clock::now();
    const int calibrationSaves = 6;
    for (int i = 0; i < calibrationSaves; ++i) {
        apply(writer, i % 2 == 0 ? b : a);
        ASSERT_TRUE(writer.Save());
    }
    auto saveMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() /
        calibrationSaves;
    std::uniform_int_distribution<long> delay(0, std::max<long>(3 * saveMicros, 200));
    std::mt19937 random(12345);

    const int runs = 300;
    int sawA = 0;
    int sawB = 0;
    auto budgetEnd = std::chrono::steady_clock::now() + std::chrono::seconds(7);
    int run = 0;
    for (; run < runs && std::chrono::steady_clock::now() < budgetEnd; ++run) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(1);
            for (bool second = false;; second = !second) {
                apply(writer, second ? a : b);
                writer.Save();
            }
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;

        Keepbox reader(folder);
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
    RecordProperty("runs", run);
    // Kills spread over several saves must have caught the file in both states.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
}

}  // namespace

namespace {

std::string Nest(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// A file whose entry "bad" is `badEntry`, between two good ones.
std::string FileWith(const std::string& badEntry) {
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
        EXPECT_LT(errors[0].size(), 400u);
        // Until the next save the file stays where it was, so nothing that loaded is lost by a crash.
        EXPECT_EQ(ReadFile(File()), contents);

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
        EXPECT_EQ(ReadFile(File()), FileWith(atLimit));
    }
    std::string atCap = FileWith(R"({"type":"int","value":7})");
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
    const Damage cases[] = {
        {"a file nested too deeply", Nest(100000), "deeper than 256 levels"},
        {"one byte over 16 MiB", atCap + " ", "larger than 16777216 bytes"},
        {"a number beyond a double", FileWith(R"({"type":"float","value":1e309})"), "out of range"},
        {"a long bad value", FileWith(R"({"type":"int","value":")" + std::string(100000, 'x') + "\"}"), "…"},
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
