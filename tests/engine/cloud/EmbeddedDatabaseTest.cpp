#include "engine/cloud/Auth.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/ServerValue.h"
#include "engine/cloud/detail/EmbeddedBackend.h"
#include "engine/cloud/detail/PushKeys.h"
#include "engine/cloud/detail/Tree.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/CloudTestSupport.h"

namespace {

namespace cloud = engine::cloud;
namespace fs = std::filesystem;
using testsupport::Succeeds;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One run of the game's cloud over a data folder, installed while it lives; error lines are kept.
class CloudRun {
public:
    explicit CloudRun(const fs::path& dataDir) {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
        engine::Log::SetStderrEnabled(false);
        kelvane_ = std::make_unique<cloud::Kelvane>(cloud::KelvaneOptions{dataDir, nullptr});
        cloud::Kelvane::SetCurrent(kelvane_.get());
        // The embedded database opens its files when the cloud is first asked for something; these tests
        // look at what it made of them from the start.
        kelvane_->backend();
    }
    ~CloudRun() {
        kelvane_.reset();
        engine::Log::SetStderrEnabled(true);
        engine::Log::RemoveSink(sink_);
    }
    cloud::DatabaseReference Root() const { return cloud::Database::DefaultInstance().RootReference(); }
    void Idle() { kelvane_->WaitForIdle(); }
    std::vector<std::string> UnreadFiles() const { return kelvane_->UnreadFiles(); }
    std::string StorageFull() const { return kelvane_->StorageFull(); }
    bool Logged(std::string_view part) const {
        return std::any_of(errors.begin(), errors.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    std::vector<std::string> errors;

private:
    engine::Log::SinkId sink_ = 0;
    std::unique_ptr<cloud::Kelvane> kelvane_;
};

cloud::Value FileTree(const fs::path& file) {
    nlohmann::json tree;
    EXPECT_TRUE(engine::JsonReader::ReadFile(file, tree).ok()) << file;
    return tree;
}

std::vector<fs::path> Aside(const fs::path& folder, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(name + ".corrupt-", 0) == 0) found.push_back(entry.path());
    }
    return found;
}

TEST(EmbeddedDatabase, UserAndTreeSurviveARestartInTheFilesOfTheDataFolder) {
    testsupport::TempFolder data("cloud");
    std::string uid;
    const std::int64_t before = NowMs();
    {
        CloudRun run(data.path());
        engine::Task<cloud::User> signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
        ASSERT_TRUE(Succeeds(signIn));
        uid = signIn.Result().UserId();
        ASSERT_FALSE(uid.empty());
        EXPECT_EQ(cloud::Auth::DefaultInstance().CurrentUser()->UserId(), uid);
        cloud::DatabaseReference user = run.Root().Child("users").Child(uid);
        ASSERT_TRUE(Succeeds(user.Child("lastLogin").SetValueAsync(cloud::ServerValue::Timestamp())));
        ASSERT_TRUE(Succeeds(user.Child("clears").Push().SetRawJsonValueAsync(R"({"ts":"a","score":1})")));
        ASSERT_TRUE(Succeeds(user.Child("clears").Push().SetRawJsonValueAsync(R"({"ts":"b","score":2})")));
        EXPECT_TRUE(run.errors.empty());
    }
    const std::int64_t after = NowMs();

    const cloud::Value stored = FileTree(data / "cloud/database.json");
    const cloud::Value& node = stored["users"][uid];
    ASSERT_TRUE(node["lastLogin"].is_number_integer()) << stored.dump();
    EXPECT_GE(node["lastLogin"].get<std::int64_t>(), before);
    EXPECT_LE(node["lastLogin"].get<std::int64_t>(), after);
    ASSERT_EQ(node["clears"].size(), 2u);
    EXPECT_EQ(FileTree(data / "cloud/auth.json")["uid"], uid);

    CloudRun again(data.path());
    engine::Task<cloud::User> signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
    ASSERT_TRUE(Succeeds(signIn));
    EXPECT_EQ(signIn.Result().UserId(), uid);
    engine::Task<cloud::Value> clears = again.Root().Child("users").Child(uid).Child("clears").GetValueAsync();
    ASSERT_TRUE(Succeeds(clears));
    std::vector<std::string> scores;
    for (const auto& [key, record] : clears.Result().items()) scores.push_back(record["ts"].get<std::string>());
    // Keys sort in the order the records were pushed.
    EXPECT_EQ(scores, (std::vector<std::string>{"a", "b"}));

    testsupport::TempFolder other("cloud");
    CloudRun elsewhere(other.path());
    engine::Task<cloud::User> otherSignIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
    ASSERT_TRUE(Succeeds(otherSignIn));
    EXPECT_NE(otherSignIn.Result().UserId(), uid);
}

TEST(EmbeddedDatabase, RemovingTheLastValueOfANodeRemovesItsEmptyParents) {
    testsupport::TempFolder data("cloud");
    CloudRun run(data.path());
    cloud::DatabaseReference root = run.Root();
    ASSERT_TRUE(Succeeds(root.Child("a").Child("b").Child("c").SetValueAsync(1)));
    ASSERT_TRUE(Succeeds(root.Child("a").Child("keep").SetValueAsync("x")));
    ASSERT_TRUE(Succeeds(root.Child("a").Child("b").Child("c").RemoveValueAsync()));
    EXPECT_EQ(FileTree(data / "cloud/database.json"), (cloud::Value{{"a", {{"keep", "x"}}}}));
    ASSERT_TRUE(Succeeds(root.Child("a").Child("keep").SetValueAsync(nullptr)));
    EXPECT_EQ(FileTree(data / "cloud/database.json"), cloud::Value::object());
}

TEST(EmbeddedDatabase, AWriteThatCannotReachTheDiskFaultsAndLeavesTheOldValue) {
    testsupport::TempFolder data("cloud");
    CloudRun run(data.path());
    cloud::DatabaseReference score = run.Root().Child("score");
    ASSERT_TRUE(Succeeds(score.SetValueAsync(1)));
    testsupport::ScriptedWriteHook hook;
    hook.at = [](const engine::AtomicWriteStep& step) { return step.kind == engine::AtomicWriteStepKind::Rename; };
    hook.failWith = ENOSPC;
    engine::Task<void> failed;
    {
        testsupport::WriteHookInstalled installed(hook);
        failed = score.SetValueAsync(2);
        failed.Wait();
    }
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_NE(failed.Exception().find("database.json"), std::string::npos) << failed.Exception();
    engine::Task<cloud::Value> read = score.GetValueAsync();
    ASSERT_TRUE(Succeeds(read));
    EXPECT_EQ(read.Result(), 1);
    EXPECT_EQ(FileTree(data / "cloud/database.json"), (cloud::Value{{"score", 1}}));
}

TEST(EmbeddedDatabase, ADatabaseFileThatCannotBeUsedIsMovedAsideAndTheTreeStartsEmpty) {
    struct Case {
        const char* what;
        std::string text;
        const char* fault;
    };
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string big = "{\"a\":\"" + std::string(engine::JsonReader::kMaxBytes, 'x') + "\"}";
    const Case cases[] = {
        {"too deep", "{\"a\":" + deep + "}", "nests deeper than 256"},
        {"too big", big, "is larger than"},
        {"not JSON", "{\"users\": {", "is not valid JSON"},
        {"not an object", "[1,2,3]", "where an object belongs"},
        {"a key no write could make", R"({"users":{"a.b":1}})", "has the key \"a.b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder data("cloud");
        fs::create_directories(data / "cloud");
        testsupport::WriteFile(data / "cloud/database.json", c.text);
        CloudRun run(data.path());
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_EQ(run.errors[0].rfind("[Kelvane] ", 0), 0u) << run.errors[0];
        EXPECT_NE(run.errors[0].find("database.json"), std::string::npos) << run.errors[0];
        EXPECT_NE(run.errors[0].find(c.fault), std::string::npos) << run.errors[0];
        const std::vector<fs::path> aside = Aside(data / "cloud", "database.json");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testsupport::ReadFile(aside[0]), c.text);
        EXPECT_FALSE(fs::exists(data / "cloud/database.json"));

        engine::Task<cloud::Value> read = run.Root().GetValueAsync();
        ASSERT_TRUE(Succeeds(read));
        EXPECT_EQ(read.Result(), cloud::Value::object());
        ASSERT_TRUE(Succeeds(run.Root().Child("fresh").SetValueAsync(true)));
        EXPECT_EQ(FileTree(data / "cloud/database.json"), (cloud::Value{{"fresh", true}}));
    }
}

TEST(EmbeddedDatabase, AnAuthFileThatCannotBeUsedIsMovedAsideAndANewUserSignsIn) {
    const std::string texts[] = {"not json", R"({"version":1})", R"({"version":1,"uid":""})",
                                 R"({"version":2,"uid":"abc"})", R"({"version":1,"uid":"a/b"})"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        testsupport::TempFolder data("cloud");
        fs::create_directories(data / "cloud");
        testsupport::WriteFile(data / "cloud/auth.json", text);
        CloudRun run(data.path());
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_NE(run.errors[0].find("auth.json"), std::string::npos) << run.errors[0];
        EXPECT_EQ(Aside(data / "cloud", "auth.json").size(), 1u);
        engine::Task<cloud::User> signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
        ASSERT_TRUE(Succeeds(signIn));
        EXPECT_FALSE(signIn.Result().UserId().empty());
        EXPECT_EQ(FileTree(data / "cloud/auth.json")["uid"], signIn.Result().UserId());
    }
}

// What a cloud over `data` does when both of its files are there but cannot be read for `reason`: the
// problems found, one a line, none when all is as it should be. Checked without test assertions, so that
// it can run in a child process.
std::string ProblemsWithUnreadableFiles(const fs::path& data, const std::string& reason) {
    std::string problems;
    auto expect = [&](bool holds, const std::string& what) {
        if (!holds) problems += what + "\n";
    };
    CloudRun run(data);
    const std::string database = (data / "cloud/database.json").string() + " cannot be read (" + reason + ")";
    const std::string auth = (data / "cloud/auth.json").string() + " cannot be read (" + reason + ")";
    const std::string databaseLine =
        "[Kelvane] " + database + "; it is left as it is, and the database reads and writes nothing this run";
    const std::string authLine =
        "[Kelvane] " + auth + "; it is left as it is, and the sign-in fails rather than make a new user";
    expect(run.errors == std::vector<std::string>{databaseLine, authLine},
           "the error lines name both files and the reason: " + ::testing::PrintToString(run.errors));
    expect(run.UnreadFiles() == std::vector<std::string>{database, auth},
           "both files are unread: " + ::testing::PrintToString(run.UnreadFiles()));

    engine::Task<cloud::User> signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
    signIn.Wait();
    expect(signIn.IsFaulted() && signIn.Exception() == authLine, "the sign-in fails: " + signIn.Exception());
    engine::Task<cloud::Value> read = run.Root().GetValueAsync();
    read.Wait();
    expect(read.IsFaulted() && read.Exception() == databaseLine, "a read fails: " + read.Exception());
    engine::Task<void> write = run.Root().Child("fresh").SetValueAsync(true);
    write.Wait();
    expect(write.IsFaulted() && write.Exception() == databaseLine, "a write fails: " + write.Exception());
    engine::Task<cloud::Value> count =
        run.Root().Child("loginCount").RunTransaction([](const auto&) { return cloud::TransactionResult::Success(1); });
    count.Wait();
    expect(count.IsFaulted() && count.Exception().find(database) != std::string::npos,
           "a transaction fails: " + count.Exception());
    return problems;
}

TEST(EmbeddedDatabase, FilesThatCannotBeReadAreLeftAsTheyAreAndNothingReplacesThem) {
    // Folders in the files' places: no process reads them as files, root included.
    {
        testsupport::TempFolder data("cloud");
        fs::create_directories(data / "cloud/database.json/inside");
        fs::create_directories(data / "cloud/auth.json/inside");
        EXPECT_EQ(ProblemsWithUnreadableFiles(data.path(), std::strerror(EISDIR)), "");
        EXPECT_TRUE(fs::is_directory(data / "cloud/database.json/inside"));
        EXPECT_TRUE(fs::is_directory(data / "cloud/auth.json/inside"));
        EXPECT_TRUE(Aside(data / "cloud", "database.json").empty());
        EXPECT_TRUE(Aside(data / "cloud", "auth.json").empty());
    }

    // Files the player may not read, in folders the player may write, opened by a process that cannot
    // override permissions.
    testsupport::TempFolder data("cloud");
    const std::string tree = R"({"users":{"u1":{"loginCount":4}}})";
    const std::string user = R"({"version":1,"uid":"u1"})";
    fs::create_directories(data / "cloud");
    testsupport::WriteFile(data / "cloud/database.json", tree);
    testsupport::WriteFile(data / "cloud/auth.json", user);
    for (const char* name : {"cloud/database.json", "cloud/auth.json"}) ASSERT_EQ(::chmod((data / name).c_str(), 0), 0);
    for (const char* name : {"", "cloud"}) ASSERT_EQ(::chmod((data / name).c_str(), 0777), 0);
    if (!testsupport::ReadDeniedWithoutPrivileges((data / "cloud/auth.json").string())) {
        GTEST_SKIP() << "permissions do not hold here";
    }
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        const std::string problems = ProblemsWithUnreadableFiles(data.path(), std::strerror(EACCES));
        std::fputs(problems.c_str(), stderr);
        testsupport::ExitChild(problems.empty() ? 0 : 1);
    });
    EXPECT_TRUE(end.Clean()) << end.Describe() << " (the child's stderr says what was wrong)";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data / "cloud")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"auth.json", "database.json"}));
    for (const char* name : {"cloud/database.json", "cloud/auth.json"}) {
        EXPECT_EQ(fs::status(data / name).permissions(), fs::perms::none) << name;
        ASSERT_EQ(::chmod((data / name).c_str(), 0600), 0);
    }
    EXPECT_EQ(testsupport::ReadFile(data / "cloud/database.json"), tree);
    EXPECT_EQ(testsupport::ReadFile(data / "cloud/auth.json"), user);
}

TEST(EmbeddedDatabase, BadKeysAndValuesAreRefusedAtOnceAndWriteNothing) {
    testsupport::TempFolder data("cloud");
    CloudRun run(data.path());
    cloud::DatabaseReference root = run.Root();
    const std::string keys[] = {
        "", "a/b", "a.b", "a#b", "$a", "a[", "]", std::string("a\x01"), "\x7f", "\xff\xfe", std::string(769, 'k')};
    for (const std::string& key : keys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        cloud::DatabaseReference bad = root.Child("users").Child(key);
        EXPECT_FALSE(bad.IsValid());
        EXPECT_FALSE(bad.Error().empty());
        const engine::Task<void> tasks[] = {bad.SetValueAsync(1), bad.Child("ok").SetValueAsync(1),
                                            bad.Push().SetRawJsonValueAsync("{}"), bad.RemoveValueAsync()};
        for (const engine::Task<void>& task : tasks) {
            // Faulted before anything was queued: no frame needs to pass.
            EXPECT_TRUE(task.IsFaulted());
            EXPECT_EQ(task.Exception(), bad.Error());
        }
        EXPECT_TRUE(bad.GetValueAsync().IsFaulted());
        EXPECT_TRUE(bad.RunTransaction([](const auto&) { return cloud::TransactionResult::Success(1); }).IsFaulted());
    }
    const cloud::Value values[] = {
        {{"a/b", 1}},         {{"ok", {{"$x", 1}}}}, {{"list", {1, {{"a.b", 2}}}}}, {{".sv", "something else"}},
        cloud::Value("\xc3"),
    };
    for (const cloud::Value& value : values) {
        SCOPED_TRACE(value.dump(-1, ' ', false, cloud::Value::error_handler_t::replace));
        engine::Task<void> task = root.Child("v").SetValueAsync(value);
        EXPECT_TRUE(task.IsFaulted());
        EXPECT_NE(task.Exception().find("nothing is written"), std::string::npos) << task.Exception();
    }
    EXPECT_TRUE(root.Child("v").SetRawJsonValueAsync(R"({"a.b":1})").IsFaulted());
    EXPECT_TRUE(root.Child("v").SetRawJsonValueAsync("{not json").IsFaulted());
    EXPECT_TRUE(root.Child("v").SetRawJsonValueAsync(std::string(300, '[') + std::string(300, ']')).IsFaulted());
    EXPECT_TRUE(cloud::DatabaseReference().SetValueAsync(1).IsFaulted());
    run.Idle();
    EXPECT_FALSE(fs::exists(data / "cloud/database.json"));
    EXPECT_FALSE(fs::exists(data / "cloud"));
}

// The other side of the key rules: the longest key allowed and keys with unusual but allowed characters
// are written, kept in the file and read back.
TEST(EmbeddedDatabase, TheLongestAllowedKeyAndUnusualGoodKeysAreWrittenAndReadBack) {
    testsupport::TempFolder data("cloud");
    const std::string keys[] = {std::string(768, 'k'), "\xc3\xbc\xe3\x81\x86", "-Nd_x~", "a b", "0",
                                "\xf0\x9f\xa5\x9a"};
    {
        CloudRun run(data.path());
        for (const std::string& key : keys) {
            SCOPED_TRACE(::testing::PrintToString(key));
            cloud::DatabaseReference good = run.Root().Child("users").Child(key);
            ASSERT_TRUE(good.IsValid()) << good.Error();
            EXPECT_TRUE(testsupport::Succeeds(good.SetValueAsync(static_cast<int>(key.size()))));
        }
        run.Idle();
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    }
    CloudRun again(data.path());
    for (const std::string& key : keys) {
        SCOPED_TRACE(::testing::PrintToString(key));
        const engine::Task<cloud::Value> read = again.Root().Child("users").Child(key).GetValueAsync();
        ASSERT_TRUE(testsupport::Succeeds(read));
        EXPECT_EQ(read.Result(), static_cast<int>(key.size()));
    }
}

TEST(EmbeddedDatabase, AValueIsRefusedWhenThePathAndItsNestingTogetherPassTheReadLimit) {
    testsupport::TempFolder data("cloud");
    CloudRun run(data.path());
    cloud::DatabaseReference node = run.Root();
    for (int i = 0; i < 200; ++i) node = node.Child("n");
    // The root object and the 199 objects below it on the path are 200 levels: 56 are left for the value.
    cloud::Value fits = 1;
    for (int i = 0; i < 56; ++i) fits = cloud::Value::array({fits});
    EXPECT_TRUE(Succeeds(node.SetValueAsync(fits)));
    engine::Task<void> tooDeep = node.SetValueAsync(cloud::Value::array({fits}));
    EXPECT_TRUE(tooDeep.IsFaulted());
    CloudRun reread(data.path());
    EXPECT_TRUE(reread.errors.empty());
}

// A tree past the size up to which every write rewrites database.json, so that writes go to the journal:
// a padding node of `bytes` characters beside the users.
std::string BigTree(std::size_t bytes) {
    return R"({"pad":")" + std::string(bytes, 'p') + R"(","users":{"u1":{"loginCount":1}}})";
}
constexpr std::size_t kBig = cloud::detail::EmbeddedBackend::kDirectBytes + 1000;

void Seed(const fs::path& data, const std::string& tree) {
    fs::create_directories(data / "cloud");
    testsupport::WriteFile(data / "cloud/database.json", tree);
}

// The same members with the same values, whatever their order (files are read back sorted).
bool Same(const cloud::Value& a, const cloud::Value& b) {
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

cloud::DatabaseReference Record(const CloudRun& run, int i) {
    return run.Root().Child("users").Child("u1").Child("clears").Child("r" + std::to_string(i));
}

// The stored size a write changes is worked out from the node it touches alone; every way a write can
// change the tree's text (a member added, replaced, removed, objects made or emptied parents removed
// on the way) must give the same figure as writing it and measuring the whole text.
TEST(EmbeddedDatabase, TheStoredSizeChangeOfAWriteIsThatOfTheWholeTextBeforeAndAfter) {
    struct Case {
        const char* what;
        cloud::Value tree;
        cloud::Path path;
        cloud::Value value;
    };
    const cloud::Value some = {{"a", {{"b", 1}, {"c", "x"}}}, {"n", 5}};
    const Case cases[] = {
        {"into the empty root", cloud::Value::object(), {"a"}, 1},
        {"beside a member", some, {"z"}, "new"},
        {"into an empty object", {{"a", cloud::Value::object()}}, {"a", "b"}, true},
        {"a replaced value", some, {"a", "b"}, {{"deeper", {1, 2, 3}}}},
        {"objects made on the way", some, {"x", "y", "z"}, 2.5},
        {"through a number", some, {"n", "m"}, 1},
        {"through an array", {{"a", {1, 2}}}, {"a", "b", "c"}, 1},
        {"through a text", {{"a", {{"c", "text"}}}}, {"a", "c", "k"}, 1},
        {"keys that are escaped", some, {"q\"\\k", "\xc3\xbc"}, "\"\\"},
        {"a removed member with siblings", some, {"a", "c"}, nullptr},
        {"a removed last member", some, {"n"}, nullptr},
        {"the only member of the root", {{"a", 1}}, {"a"}, nullptr},
        {"a removal that empties its parents", {{"a", {{"b", {{"c", 1}}}}}, {"k", 2}}, {"a", "b", "c"}, nullptr},
        {"an absent member of an empty parent",
         {{"a", {{"b", cloud::Value::object()}}}, {"k", 2}},
         {"a", "b", "c"},
         nullptr},
        {"an absent member", some, {"a", "zz"}, nullptr},
        {"under an absent node", some, {"x", "y"}, nullptr},
        {"under a number", some, {"n", "m"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cloud::Value after = c.tree;
        cloud::detail::Put(after, c.path, c.value);
        const long long expected = static_cast<long long>(cloud::detail::StoredSize(after)) -
                                   static_cast<long long>(cloud::detail::StoredSize(c.tree));
        EXPECT_EQ(cloud::detail::StoredSizeChange(c.tree, c.path, c.value), expected) << after.dump();
    }
}

// A write under a node that holds something else than an object replaces that node: one error line names
// it and its type, database.json as it was is kept aside, and then the write lands. With a big tree the
// journal's writes are folded in first, so the kept file is the whole tree as found. A null on the way,
// or a leaf of any type that the write replaces itself, is an ordinary write: no line, nothing aside.
TEST(EmbeddedDatabase, AWriteUnderANodeOfTheWrongTypeNamesItKeepsTheDatabaseAsideAndLands) {
    struct Case {
        const char* what;
        std::string tree;
        cloud::Path path;
        const char* line;  // empty: an ordinary write
    };
    const std::string pad = R"("pad":")" + std::string(kBig, 'p') + R"(",)";
    const Case cases[] = {
        {"users as an array", R"({"users":[1,2]})", {"users", "u1", "lastLogin"}, "[Kelvane] users holds a JSON array"},
        {"a user as a number",
         R"({"users":{"u1":7}})",
         {"users", "u1", "loginCount"},
         "[Kelvane] users/u1 holds a JSON number"},
        {"clears as a text",
         R"({"users":{"u1":{"clears":"none"}}})",
         {"users", "u1", "clears", "k1"},
         "[Kelvane] users/u1/clears holds a JSON string"},
        {"clears as a text in a big tree",
         "{" + pad + R"("users":{"u1":{"clears":"none"}}})",
         {"users", "u1", "clears", "k1"},
         "[Kelvane] users/u1/clears holds a JSON string"},
        {"a null on the way", R"({"users":{"u1":null}})", {"users", "u1", "loginCount"}, ""},
        {"a text replaced by the write itself",
         R"({"users":{"u1":{"loginCount":"many"}}})",
         {"users", "u1", "loginCount"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder data("cloud");
        Seed(data.path(), c.tree);
        cloud::Value found = FileTree(data / "cloud/database.json");
        {
            CloudRun run(data.path());
            // A write before, so that a big tree has it in its journal only.
            ASSERT_TRUE(Succeeds(run.Root().Child("before").SetValueAsync(1)));
            cloud::detail::Put(found, {"before"}, 1);
            cloud::DatabaseReference node = run.Root();
            for (const std::string& key : c.path) node = node.Child(key);
            ASSERT_TRUE(Succeeds(node.SetValueAsync(42)));
            const std::vector<fs::path> aside = Aside(data / "cloud", "database.json");
            if (std::string(c.line).empty()) {
                EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
                EXPECT_TRUE(aside.empty());
            } else {
                ASSERT_EQ(run.errors.size(), 1u) << ::testing::PrintToString(run.errors);
                EXPECT_EQ(run.errors[0].rfind(c.line, 0), 0u) << run.errors[0];
                EXPECT_NE(
                    run.errors[0].find("where an object belongs; the write to " + cloud::detail::PathText(c.path) +
                                       " replaces it, and the database as found is kept as database.json.corrupt-"),
                    std::string::npos)
                    << run.errors[0];
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_TRUE(Same(FileTree(aside[0]), found));
            }
            engine::Task<cloud::Value> read = node.GetValueAsync();
            ASSERT_TRUE(Succeeds(read));
            EXPECT_EQ(read.Result(), 42);
        }
        cloud::detail::Put(found, c.path, 42);
        EXPECT_TRUE(Same(FileTree(data / "cloud/database.json"), found));
    }
}

// The size cap: a write that leaves database.json at exactly JsonReader::kMaxBytes lands and reads back at
// the next start; one byte more is refused with an error line naming the path and the cap, its task
// faults with the same text, and nothing changes.
TEST(EmbeddedDatabase, AWriteThatWouldGrowTheDatabasePastItsCapIsRefusedAndLoggedAndOneJustUnderLands) {
    const std::string tail = R"(","users":{"u1":{"loginCount":1}}})";
    for (const std::size_t over : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(over);
        testsupport::TempFolder data("cloud");
        // {"pad":"…","users":{"u1":{"loginCount":1}}} plus ,"r":"x" in u1 after the write (8 bytes).
        const std::size_t padding = engine::JsonReader::kMaxBytes - 8 - 8 - tail.size() + over;
        const std::string tree = R"({"pad":")" + std::string(padding, 'p') + tail;
        Seed(data.path(), tree);
        const std::string path = "users/u1/r";
        {
            CloudRun run(data.path());
            ASSERT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
            engine::Task<void> write = run.Root().Child("users").Child("u1").Child("r").SetValueAsync("x");
            write.Wait();
            if (over == 0) {
                ASSERT_TRUE(write.IsCompletedSuccessfully()) << write.Exception();
                EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
            } else {
                ASSERT_TRUE(write.IsFaulted());
                const std::string refusal = "[Kelvane] the write to " + path +
                                            " is refused: the database would grow to " +
                                            std::to_string(engine::JsonReader::kMaxBytes + 1) +
                                            " bytes, past its cap of " + std::to_string(engine::JsonReader::kMaxBytes);
                EXPECT_EQ(write.Exception().rfind(refusal, 0), 0u) << write.Exception();
                ASSERT_EQ(run.errors.size(), 1u);
                EXPECT_EQ(run.errors[0], write.Exception());
                engine::Task<cloud::Value> read = run.Root().Child("users").Child("u1").Child("r").GetValueAsync();
                ASSERT_TRUE(Succeeds(read));
                EXPECT_TRUE(read.Result().is_null());
            }
        }
        const std::string stored = testsupport::ReadFile(data / "cloud/database.json");
        EXPECT_EQ(stored.size(), over == 0 ? engine::JsonReader::kMaxBytes : tree.size());
        CloudRun again(data.path());
        EXPECT_TRUE(again.errors.empty()) << ::testing::PrintToString(again.errors);
        engine::Task<cloud::Value> read = again.Root().Child("users").Child("u1").Child("r").GetValueAsync();
        ASSERT_TRUE(Succeeds(read));
        EXPECT_EQ(read.Result(), over == 0 ? cloud::Value("x") : cloud::Value());
    }
}

// Writes acknowledged to the game survive a kill: in a child, records go into a big tree's journal one
// by one, each waited for, and the child dies (SIGKILL) without ending the cloud. The next start replays
// them all, folds the journal into database.json and removes it.
TEST(EmbeddedDatabase, EveryWriteAcknowledgedBeforeAKillIsThereAtTheNextStart) {
    testsupport::TempFolder data("cloud");
    Seed(data.path(), BigTree(kBig));
    constexpr int kRecords = 25;
    const testsupport::ChildEnd end = testsupport::RunInChild([&] {
        CloudRun run(data.path());
        for (int i = 0; i < kRecords; ++i) {
            engine::Task<void> write = Record(run, i).SetValueAsync({{"score", i}});
            write.Wait();
            if (!write.IsCompletedSuccessfully()) testsupport::ExitChild(3);
        }
        ::raise(SIGKILL);
        testsupport::ExitChild(4);
    });
    ASSERT_FALSE(end.exited) << end.Describe();
    ASSERT_EQ(end.code, SIGKILL);
    // Killed before any fold: the records are in the journal only.
    EXPECT_EQ(FileTree(data / "cloud/database.json")["users"]["u1"].count("clears"), 0u);
    ASSERT_TRUE(fs::exists(data / "cloud/database.journal"));

    {
        CloudRun run(data.path());
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        EXPECT_FALSE(fs::exists(data / "cloud/database.journal"));
        const cloud::Value clears = FileTree(data / "cloud/database.json")["users"]["u1"]["clears"];
        ASSERT_EQ(clears.size(), static_cast<std::size_t>(kRecords)) << clears.dump();
        for (int i = 0; i < kRecords; ++i) EXPECT_EQ(clears["r" + std::to_string(i)]["score"], i);
        engine::Task<cloud::Value> read = run.Root().Child("users").Child("u1").Child("clears").GetValueAsync();
        ASSERT_TRUE(Succeeds(read));
        EXPECT_TRUE(Same(read.Result(), clears)) << read.Result().dump();
    }
    EXPECT_TRUE(Aside(data / "cloud", "database.json").empty());
    EXPECT_TRUE(Aside(data / "cloud", "database.journal").empty());
}

// A journal whose last line was cut short (the process died in the middle of writing it) loses that
// write alone, with an error line; one begun on another database.json (that file was replaced) and one
// with a line that is no write keep the journal aside and say how many lines are left out.
TEST(EmbeddedDatabase, AJournalCutShortOrNotForThisDatabaseLosesOnlyWhatItMustAndSaysSo) {
    struct Case {
        const char* what;
        std::string appended;  // to the journal the killed child left
        std::string database;  // replaces database.json when not empty
        int kept;              // records of the child's that are there after the start
        const char* line;
        bool aside;
    };
    const Case cases[] = {
        {"a cut last line", R"({"path":["users","u1","clears","r9"],"val)", "", 3, "ends in a write that was cut short",
         false},
        {"a complete last line", "{\"path\":[\"users\",\"u1\",\"clears\",\"r9\"],\"value\":{\"score\":9}}\n", "", 4, "",
         false},
        {"a line that is no write", "{\"path\":[\"users\",\"a.b\"],\"value\":1}\n{\"path\":[\"x\"],\"value\":1}\n", "",
         3, "line 5 has a path that no write could have; it and the 1 lines after it are left out", true},
        {"another database.json", "", BigTree(kBig + 1), 0,
         "was begun on another database.json; its 3 lines are left out", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempFolder data("cloud");
        Seed(data.path(), BigTree(kBig));
        const testsupport::ChildEnd end = testsupport::RunInChild([&] {
            CloudRun run(data.path());
            for (int i = 0; i < 3; ++i) {
                engine::Task<void> write = Record(run, i).SetValueAsync({{"score", i}});
                write.Wait();
                if (!write.IsCompletedSuccessfully()) testsupport::ExitChild(3);
            }
            ::raise(SIGKILL);
        });
        ASSERT_EQ(end.code, SIGKILL) << end.Describe();
        const std::string journal = testsupport::ReadFile(data / "cloud/database.journal") + c.appended;
        testsupport::WriteFile(data / "cloud/database.journal", journal);
        if (!c.database.empty()) testsupport::WriteFile(data / "cloud/database.json", c.database);

        CloudRun run(data.path());
        if (std::string(c.line).empty()) {
            EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        } else {
            ASSERT_EQ(run.errors.size(), 1u) << ::testing::PrintToString(run.errors);
            EXPECT_NE(run.errors[0].find((data / "cloud/database.journal").string() + " "), std::string::npos);
            EXPECT_NE(run.errors[0].find(c.line), std::string::npos) << run.errors[0];
        }
        const std::vector<fs::path> aside = Aside(data / "cloud", "database.journal");
        ASSERT_EQ(aside.size(), c.aside ? 1u : 0u);
        if (c.aside) {
            EXPECT_EQ(testsupport::ReadFile(aside[0]), journal);
        }
        EXPECT_FALSE(fs::exists(data / "cloud/database.journal"));
        engine::Task<cloud::Value> read = run.Root().Child("users").Child("u1").Child("clears").GetValueAsync();
        ASSERT_TRUE(Succeeds(read));
        EXPECT_EQ(read.Result().size(), static_cast<std::size_t>(c.kept)) << read.Result().dump();
        EXPECT_TRUE(Same(FileTree(data / "cloud/database.json")["users"]["u1"]["clears"], read.Result()));
    }
}

// The journal is folded into database.json whenever it grows past half the tree (and kDirectBytes):
// during a run of many writes database.json catches up with them more than once, the journal never
// holds much more than the tree, and at the end database.json holds every record and no journal is left.
TEST(EmbeddedDatabase, FoldingTheJournalIntoTheDatabaseKeepsEveryRecord) {
    testsupport::TempFolder data("cloud");
    Seed(data.path(), BigTree(kBig));
    constexpr int kRecords = 400;
    const std::string filler(500, 'f');
    std::size_t folds = 0;
    std::size_t largestJournal = 0;
    {
        CloudRun run(data.path());
        std::size_t stored = 0;
        for (int i = 0; i < kRecords; ++i) {
            ASSERT_TRUE(Succeeds(Record(run, i).SetValueAsync({{"score", i}, {"filler", filler}})));
            const std::size_t now = FileTree(data / "cloud/database.json")["users"]["u1"]["clears"].size();
            if (now != stored) ++folds;
            stored = now;
            if (fs::exists(data / "cloud/database.journal")) {
                largestJournal = std::max<std::size_t>(largestJournal, fs::file_size(data / "cloud/database.journal"));
            }
        }
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    }
    EXPECT_GE(folds, 2u);
    EXPECT_GT(largestJournal, 0u);
    EXPECT_LE(largestJournal, fs::file_size(data / "cloud/database.json") / 2 + 1024);
    EXPECT_FALSE(fs::exists(data / "cloud/database.journal"));
    const cloud::Value clears = FileTree(data / "cloud/database.json")["users"]["u1"]["clears"];
    ASSERT_EQ(clears.size(), static_cast<std::size_t>(kRecords));
    for (int i = 0; i < kRecords; ++i) EXPECT_EQ(clears["r" + std::to_string(i)]["score"], i);
}

// A journal write the disk has no room for: the write fails and is counted for StorageFull, naming the
// journal; what it got onto the disk is cut off again, so the next write and the next start go on cleanly
// without it.
TEST(EmbeddedDatabase, AJournalWriteWithNoRoomFailsIsCountedAndLeavesNoPartOfItself) {
    testsupport::TempFolder data("cloud");
    Seed(data.path(), BigTree(kBig));
    {
        CloudRun run(data.path());
        ASSERT_TRUE(Succeeds(Record(run, 0).SetValueAsync(0)));
        testsupport::ScriptedWriteHook hook;
        // The line's first 10 bytes reach the file, then the disk is full.
        hook.splitAt = 10;
        hook.at = [](const engine::AtomicWriteStep& step) {
            return step.kind == engine::AtomicWriteStepKind::Write && step.offset >= 10 &&
                   step.file->filename() == "database.journal";
        };
        hook.failWith = ENOSPC;
        engine::Task<void> failed;
        {
            testsupport::WriteHookInstalled installed(hook);
            failed = Record(run, 1).SetValueAsync(1);
            failed.Wait();
        }
        ASSERT_TRUE(failed.IsFaulted());
        EXPECT_NE(failed.Exception().find("database.journal"), std::string::npos) << failed.Exception();
        EXPECT_EQ(run.StorageFull(),
                  "the disk had no room for the cloud's data: 1 cloud write was lost, the first to " +
                      (data / "cloud/database.journal").string() + " (No space left on device)");
        ASSERT_TRUE(Succeeds(Record(run, 2).SetValueAsync(2)));
        const std::string journal = testsupport::ReadFile(data / "cloud/database.journal");
        EXPECT_EQ(journal.find("\"r1\""), std::string::npos) << journal;
    }
    CloudRun again(data.path());
    EXPECT_TRUE(again.errors.empty()) << ::testing::PrintToString(again.errors);
    engine::Task<cloud::Value> read = again.Root().Child("users").Child("u1").Child("clears").GetValueAsync();
    ASSERT_TRUE(Succeeds(read));
    EXPECT_EQ(read.Result(), (cloud::Value{{"r0", 0}, {"r2", 2}}));
}

// Big objects are found through an index of their keys that each write keeps up to date. A long mixed
// run of writes into objects of many members (new members, replaced values, a replaced object that had
// its own index, removals, whole objects written at once, members gone and back) must read back, and be
// stored in the end, exactly as the same writes make the tree through Put, member order included.
TEST(EmbeddedDatabase, ManyWritesIntoBigObjectsReadBackAsTheSameWritesMakeTheTree) {
    testsupport::TempFolder data("cloud");
    Seed(data.path(), BigTree(kBig));
    cloud::Value expected = FileTree(data / "cloud/database.json");
    // Seeded in file order, which the reader keeps.
    expected = cloud::Value::parse(testsupport::ReadFile(data / "cloud/database.json"));
    std::uint32_t random = 12345;
    auto next = [&random](std::uint32_t below) {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % below;
    };
    {
        CloudRun run(data.path());
        for (int i = 0; i < 3000; ++i) {
            // Keys from small sets, so that the same members come up again and objects pass 32 members.
            cloud::Path path = {"users", "u" + std::to_string(next(3)), next(4) == 0 ? "failures" : "clears",
                                "k" + std::to_string(next(80))};
            cloud::Value value = static_cast<int>(next(1000));
            switch (next(10)) {
                case 0: value = nullptr; break;
                case 1: value = {{"inner" + std::to_string(next(40)), 1}, {"b", 2}}; break;
                case 2:
                    // Objects made on the way (never through a number: that is the wrong-type case).
                    path = {"users", path[1], "nested", "o" + std::to_string(next(40)), "d" + std::to_string(next(40))};
                    break;
                case 3:
                    path.resize(3);
                    value = {{"k1", 1}, {"k2", {{"x", 2}}}};
                    break;
                default: break;
            }
            cloud::DatabaseReference node = run.Root();
            for (const std::string& key : path) node = node.Child(key);
            ASSERT_TRUE(Succeeds(node.SetValueAsync(value))) << i;
            cloud::detail::Put(expected, path, value);
            if (i % 100 == 0 || i > 2950) {
                for (const cloud::Path& at : {cloud::Path{"users"}, cloud::Path(path.begin(), path.begin() + 3)}) {
                    cloud::DatabaseReference read = run.Root();
                    for (const std::string& key : at) read = read.Child(key);
                    engine::Task<cloud::Value> got = read.GetValueAsync();
                    ASSERT_TRUE(Succeeds(got));
                    ASSERT_EQ(got.Result().dump(), cloud::detail::Get(expected, at).dump()) << "after write " << i;
                }
            }
        }
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    }
    EXPECT_EQ(testsupport::ReadFile(data / "cloud/database.json"), expected.dump());
}

// A journal that is there but cannot be read (a FIFO in its place, never waited on) is not damage: it
// stays as it is, the database reads and writes nothing for the run, and UnreadFiles names it.
TEST(EmbeddedDatabase, AJournalThatCannotBeReadIsLeftAsItIsAndTheDatabaseWritesNothing) {
    testsupport::TempFolder data("cloud");
    Seed(data.path(), BigTree(kBig));
    const std::string tree = testsupport::ReadFile(data / "cloud/database.json");
    ASSERT_EQ(::mkfifo((data / "cloud/database.journal").c_str(), 0600), 0);
    {
        CloudRun run(data.path());
        const std::string unread = (data / "cloud/database.journal").string() + " cannot be read (not a regular file)";
        EXPECT_EQ(run.UnreadFiles(), std::vector<std::string>{unread});
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_NE(run.errors[0].find(unread), std::string::npos) << run.errors[0];
        engine::Task<void> write = Record(run, 0).SetValueAsync(1);
        write.Wait();
        EXPECT_TRUE(write.IsFaulted());
        engine::Task<cloud::Value> read = run.Root().GetValueAsync();
        read.Wait();
        EXPECT_TRUE(read.IsFaulted());
    }
    EXPECT_TRUE(fs::is_fifo(data / "cloud/database.journal"));
    EXPECT_EQ(testsupport::ReadFile(data / "cloud/database.json"), tree);
}

}  // namespace
