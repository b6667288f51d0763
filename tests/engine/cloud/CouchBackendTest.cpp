#include "engine/cloud/Auth.h"
#include "engine/cloud/CloudUrl.h"
#include "engine/cloud/CouchSetup.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/cloud/detail/HttpClient.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Printable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/CloudTestSupport.h"
#include "tests/engine/cloud/CouchTestServer.h"

namespace cloud = engine::cloud;
using cloud::Value;
using cloud::detail::CouchBackend;
using cloud::detail::HttpClient;
using testsupport::CouchTestServer;

namespace {

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What the server holds, looked at as its administrator: the parsed body and the status.
struct Stored {
    long status = 0;
    Value body;
};

Stored AdminGet(const std::string& url) {
    HttpClient http;
    const cloud::detail::HttpResponse response =
        http.Send({"GET", url, {}, {}, CouchTestServer::kAdmin, CouchTestServer::kAdminPassword});
    Stored stored{response.status, Value()};
    engine::JsonReader::Parse(response.body, stored.body);
    return stored;
}

Stored Document(const CouchTestServer& server, const std::string& id) {
    return AdminGet(server.databaseUrl() + "/" + HttpClient::Escape(id));
}

// A device: a backend over its own data folder, signed in.
struct Device {
    Device(const CouchTestServer& server, const std::filesystem::path& folder)
        : backend(std::make_shared<CouchBackend>(server.databaseUrl(), folder)) {
        EXPECT_EQ(backend->CheckDependencies(), cloud::DependencyStatus::Available);
        signedIn = backend->SignInAnonymously(uid, error);
        EXPECT_TRUE(signedIn) << error;
    }
    std::shared_ptr<CouchBackend> backend;
    std::string uid;
    std::string error;
    bool signedIn = false;
};

}  // namespace

TEST(CouchCloudUrl, ADatabaseUrlIsHttpOrHttpsWithOneDatabaseNameAndNoCredentials) {
    struct Case {
        std::string url;
        std::string fault;
    };
    const Case cases[] = {
        {"http://127.0.0.1:5984/earflip", ""},
        {"https://couch.example.net/earflip/", ""},
        {"https://couch.example.net/play-logs_2", ""},
        {"ftp://couch.example.net/earflip", "does not start with http:// or https://"},
        {"https://couch.example.net", "names no database"},
        {"https://couch.example.net/", "names no database"},
        {"https://admin:pw@couch.example.net/earflip", "holds credentials"},
        {"https://couch.example.net/a/b", "more than one path segment"},
        {"https://couch.example.net/Earflip", "does not start with a lower-case letter"},
        {"https://couch.example.net/earflip?x=1", "holds a query or a fragment"},
        {"https://couch.example.net/ear.flip", "a character a CouchDB name does not take"},
        {"https:///earflip", "names no server"},
        {"http://127.0.0.1:5984/ear\nflip", "holds the control character \\n (byte 26)"},
        {"http://127.0.0.1\r:5984/earflip", "holds the control character \\r (byte 17)"},
        {"http://127.0.0.1:5984/earflip\t", "holds the control character \\t"},
        {"http://127.0.0.1:5984/earflip\x7F", "holds the control character \\x7F"},
        {"\x01http://127.0.0.1:5984/earflip", "holds the control character \\x01 (byte 1)"},
        {"http://127.0.0.1:5984/" + std::string(cloud::kMaxCloudUrlBytes - 22, 'a'), ""},
        {"http://127.0.0.1:5984/" + std::string(cloud::kMaxCloudUrlBytes - 21, 'a'),
         "is 2049 bytes long, more than the 2048 a cloud URL may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string fault = CouchBackend::UrlFault(c.url);
        if (c.fault.empty()) {
            EXPECT_EQ(fault, "");
        } else {
            EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        }
    }
}

TEST(CouchCloudUrl, ALoggedUrlShowsOnlyItsServerAndPathOnOneLine) {
    struct Case {
        std::string url;
        std::string shown;
    };
    const Case cases[] = {
        {"https://couch.example.net/earflip", "https://couch.example.net/earflip"},
        {"http://127.0.0.1:5984/earflip/", "http://127.0.0.1:5984/earflip/"},
        {"https://admin:pw@couch.example.net/earflip", "https://<credentials>@couch.example.net/earflip"},
        {"http://a@b:p@w@127.0.0.1:5984/earflip", "http://<credentials>@127.0.0.1:5984/earflip"},
        {"admin:pw@couch.example.net/earflip", "<credentials>@couch.example.net/earflip"},
        {"https://couch.example.net/earflip?password=s3cret", "https://couch.example.net/earflip?<query>"},
        {"https://couch.example.net/earflip#s3cret", "https://couch.example.net/earflip#<fragment>"},
        {"https://couch.example.net/earflip?a=s3cret#s3cret", "https://couch.example.net/earflip?<query>#<fragment>"},
        {"https://couch.example.net/earflip?mail=me@example.net", "https://couch.example.net/earflip?<query>"},
        // What stands before an "@" in the path may be a password that held a "/"; so may what stands
        // before a "?" or "#" that comes ahead of any "/".
        {"https://couch.example.net/s3cret@db", "https://<credentials>@db"},
        {"http://admin:se/cret@127.0.0.1:5984/earflip", "http://<credentials>@127.0.0.1:5984/earflip"},
        {"http://admin:se?cret@127.0.0.1:5984/earflip", "http://<credentials>@127.0.0.1:5984/earflip"},
        {"http://admin:se#cret@127.0.0.1:5984/earflip?x", "http://<credentials>@127.0.0.1:5984/earflip?<query>"},
        {"https://couch.example.net/ear\nflip", "https://couch.example.net/ear\\nflip"},
        {"https://couch.example.net/ear\x7F"
         "flip\t",
         "https://couch.example.net/ear\\x7Fflip\\t"},
        {"https://" + std::string(600, 'a') + ".net/earflip",
         "https://" + std::string(engine::kPrintableMaxBytes - 8, 'a') + "…(108 more bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(CouchBackend::Shown(c.url), c.shown);
    }
}

TEST(CouchCloud, ACredentialThatCannotBeReadIsLeftAsItIsAndNoNewUserReplacesIt) {
    // Refused before anything is sent: no server is needed, and none listens at this address.
    const std::string url = "http://127.0.0.1:9/earflip";
    auto signIn = [&](const std::filesystem::path& data, std::string& error) {
        CouchBackend backend(url, data);
        std::string uid;
        const bool signedIn = backend.SignInAnonymously(uid, error);
        return !signedIn && backend.UnreadFiles().size() == 1 &&
               error.find(backend.UnreadFiles()[0]) != std::string::npos &&
               error.find("no new user is made") != std::string::npos;
    };
    const std::string credential = R"({"version":1,"uid":"u1","server":")" + url + R"(","password":"00"})";

    // A folder in the file's place: no process reads it as a file, root included.
    {
        testsupport::TempFolder data("couch");
        std::filesystem::create_directories(data / "cloud/auth.json/inside");
        std::string error;
        EXPECT_TRUE(signIn(data.path(), error)) << error;
        EXPECT_NE(error.find((data / "cloud/auth.json").string() + " cannot be read (" + std::strerror(EISDIR) + ")"),
                  std::string::npos)
            << error;
        EXPECT_TRUE(std::filesystem::is_directory(data / "cloud/auth.json/inside"));
    }

    // A credential the player may not read, in a folder the player may write.
    testsupport::TempFolder data("couch");
    std::filesystem::create_directories(data / "cloud");
    testsupport::WriteFile(data / "cloud/auth.json", credential);
    ASSERT_EQ(::chmod((data / "cloud/auth.json").c_str(), 0), 0);
    for (const char* folder : {"", "cloud"}) ASSERT_EQ(::chmod((data / folder).c_str(), 0777), 0);
    if (!testsupport::ReadDeniedWithoutPrivileges((data / "cloud/auth.json").string())) {
        GTEST_SKIP() << "permissions do not hold here";
    }
    const testsupport::ChildEnd end = testsupport::RunWithoutPrivileges([&] {
        std::string error;
        const bool refused = signIn(data.path(), error) && error.find(std::strerror(EACCES)) != std::string::npos;
        if (!refused) std::fputs((error + "\n").c_str(), stderr);
        testsupport::ExitChild(refused ? 0 : 1);
    });
    EXPECT_TRUE(end.Clean()) << end.Describe() << " (the child's stderr shows the error)";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(data / "cloud")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"auth.json"});
    EXPECT_EQ(std::filesystem::status(data / "cloud/auth.json").permissions(), std::filesystem::perms::none);
    ASSERT_EQ(::chmod((data / "cloud/auth.json").c_str(), 0600), 0);
    EXPECT_EQ(testsupport::ReadFile(data / "cloud/auth.json"), credential);
}

TEST(CouchCloud, ADeviceSignsUpOnceKeepsItsCredentialToItselfAndIsTheSameUserOnTheNextStart) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-sign-in"};
    Device first(server, folder.path());
    ASSERT_TRUE(first.signedIn);
    EXPECT_EQ(first.uid.size(), 28u);

    const std::filesystem::path file = folder / "cloud" / "auth.json";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    Value kept;
    ASSERT_TRUE(engine::JsonReader::Parse(testsupport::ReadFile(file), kept).ok());
    EXPECT_EQ(kept["version"], 1);
    EXPECT_EQ(kept["uid"], first.uid);
    EXPECT_EQ(kept["server"], server.databaseUrl());
    const std::string password = kept["password"].get<std::string>();
    EXPECT_EQ(password.size(), 64u);  // 32 random bytes, in hex
    const Stored user = AdminGet(server.serverUrl() + "/_users/" + HttpClient::Escape("org.couchdb.user:" + first.uid));
    EXPECT_EQ(user.status, 200);
    EXPECT_EQ(user.body["name"], first.uid);

    Device second(server, folder.path());
    ASSERT_TRUE(second.signedIn);
    EXPECT_EQ(second.uid, first.uid);
    const Stored users = AdminGet(server.serverUrl() + "/_users/_all_docs");
    int made = 0;
    for (const Value& row : users.body["rows"]) made += row["id"].get<std::string>().rfind("org.couchdb.user:", 0) == 0;
    EXPECT_EQ(made, 1);

    // Another device's folder is another user.
    testsupport::TempFolder otherFolder{"couch-sign-in-other"};
    Device other(server, otherFolder.path());
    EXPECT_NE(other.uid, first.uid);
}

TEST(CouchCloud, ANodeIsOneDocumentNamedByItsPathAndAParentReadsAsTheDocumentsBelowIt) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-documents"};
    Device device(server, folder.path());
    ASSERT_TRUE(device.signedIn);
    const cloud::Path count = {"users", device.uid, "loginCount"};
    const cloud::Path clear = {"users", device.uid, "clears", "-Nk1"};
    const Value record =
        Value::parse(R"({"ts":"2026-01-02 03:04:05","difficulty":"Normal","score":350,"distance":12})");
    std::string error;
    ASSERT_TRUE(device.backend->Write(count, 3, error)) << error;
    ASSERT_TRUE(device.backend->Write(clear, record, error)) << error;

    const Stored stored = Document(server, "users/" + device.uid + "/loginCount");
    ASSERT_EQ(stored.status, 200);
    EXPECT_EQ(stored.body["value"], 3);
    EXPECT_EQ(stored.body.size(), 3u) << stored.body.dump();  // _id, _rev, value
    EXPECT_EQ(Document(server, "users/" + device.uid + "/clears/-Nk1").body["value"], record);

    Value read;
    ASSERT_TRUE(device.backend->Read({"users", device.uid}, read, error)) << error;
    EXPECT_EQ(read, Value::parse(R"({"clears":{"-Nk1":)" + record.dump() + R"(},"loginCount":3})"));
    ASSERT_TRUE(device.backend->Read({"users", device.uid, "XButtonClickCount"}, read, error)) << error;
    EXPECT_TRUE(read.is_null());

    // A second device of the same user knows no revision: its write meets the document, fetches it and
    // replaces it.
    Device again(server, folder.path());
    ASSERT_TRUE(again.backend->Write(count, 4, error)) << error;
    ASSERT_TRUE(device.backend->Read(count, read, error)) << error;
    EXPECT_EQ(read, 4);
}

TEST(CouchCloud, TheServerRefusesWritesOutsideTheUsersOwnNodesAndFormsTheGameDoesNotWrite) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folderA{"couch-user-a"};
    testsupport::TempFolder folderB{"couch-user-b"};
    Device a(server, folderA.path());
    Device b(server, folderB.path());
    ASSERT_TRUE(a.signedIn && b.signedIn);

    struct Case {
        cloud::Path path;
        Value value;
        bool written;
    };
    const Case cases[] = {
        {{"users", b.uid, "loginCount"}, 99, false},
        {{"users", b.uid, "clears", "-Nx"},
         Value::parse(R"({"ts":"t","difficulty":"Easy","score":1,"distance":2})"),
         false},
        {{"users", a.uid, "highScore"}, 1, false},
        {{"users", a.uid, "loginCount"}, "many", false},
        {{"users", a.uid, "loginCount"}, 1.5, false},
        {{"users", a.uid, "clears", "-Na"}, Value::parse(R"({"ts":"t"})"), false},
        {{"users", a.uid, "clears", "-Nb"},
         Value::parse(R"({"ts":"t","difficulty":"Easy","score":1,"distance":2,"cheat":true})"),
         false},
        {{"users", a.uid, "failures", "-Nc"}, Value::parse(R"({"ts":"t","difficulty":7})"), false},
        {{"other", a.uid}, 1, false},
        {{"users", a.uid, "loginCount"}, 2, true},
        {{"users", a.uid, "lastLogin"}, 1'767'000'000'000, true},
        {{"users", a.uid, "failures", "-Nd"}, Value::parse(R"({"ts":"t","difficulty":"Normal"})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cloud::Value(c.path).dump() + " = " + c.value.dump());
        std::string error;
        EXPECT_EQ(a.backend->Write(c.path, c.value, error), c.written) << error;
        std::string id;
        for (const std::string& key : c.path) id += (id.empty() ? "" : "/") + key;
        const Stored stored = Document(server, id);
        if (c.written) {
            EXPECT_EQ(stored.body["value"], c.value);
        } else {
            EXPECT_NE(error.find("403 (forbidden: "), std::string::npos) << error;
            if (stored.status == 200) {
                EXPECT_NE(stored.body["value"], c.value);
            }
        }
    }
    // Nor may a device that has not signed in write, even its own nodes, nor anyone remove a record.
    CouchBackend anonymous(server.databaseUrl(), {});
    std::string error;
    EXPECT_FALSE(anonymous.Write({"users", a.uid, "XButtonClickCount"}, 1, error));
    EXPECT_NE(error.find("401"), std::string::npos) << error;
    EXPECT_FALSE(a.backend->Write({"users", a.uid, "failures", "-Nd"}, Value(), error));
    EXPECT_EQ(Document(server, "users/" + a.uid + "/failures/-Nd").status, 200);
}

// A device's kept revision goes stale when another device of the same user replaces the node: its next
// write meets the conflict, reads the new revision and lands.
TEST(CouchCloud, AWriteOverANodeAnotherDeviceReplacedReadsTheNewRevisionAndLands) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-stale"};
    Device first(server, folder.path());
    ASSERT_TRUE(first.signedIn);
    Device second(server, folder.path());
    ASSERT_TRUE(second.signedIn);
    ASSERT_EQ(second.uid, first.uid) << "one credential, one user";
    const std::string id = "users/" + first.uid + "/XButtonClickCount";
    std::string error;
    ASSERT_TRUE(first.backend->Write({"users", first.uid, "XButtonClickCount"}, 1, error)) << error;
    ASSERT_TRUE(second.backend->Write({"users", first.uid, "XButtonClickCount"}, 2, error)) << error;
    EXPECT_EQ(Document(server, id).body["value"], 2);
    EXPECT_TRUE(first.backend->Write({"users", first.uid, "XButtonClickCount"}, 3, error)) << error;
    EXPECT_EQ(Document(server, id).body["value"], 3);
}

TEST(CouchCloud, FourClientsCountingOnOneCounterAtOnceEndWithTheExactCount) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-count"};
    // Four installations of the same user (one credential), each with its own worker thread.
    std::string uid;
    {
        Device first(server, folder.path());
        ASSERT_TRUE(first.signedIn);
        uid = first.uid;
    }
    constexpr int kClients = 4;
    // Each conflict a transaction meets is a write of another client that landed between its read and its
    // write, so a transaction meets at most (kClients - 1) * kEach of them. With fewer than its tries no
    // schedule, however slow one worker runs under load, can make a transaction give up; with 10 each
    // (30 > 25) a starved worker could, and the count came out short.
    constexpr int kEach = (cloud::DatabaseReference::kMaxTransactionTries - 1) / (kClients - 1);
    static_assert(kEach >= 8 && (kClients - 1) * kEach < cloud::DatabaseReference::kMaxTransactionTries);
    std::vector<std::unique_ptr<cloud::Kelvane>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(
            std::make_unique<cloud::Kelvane>(cloud::KelvaneOptions{folder.path(), nullptr, server.databaseUrl()}));
    }
    std::vector<engine::Task<Value>> counts;
    for (auto& client : clients) {
        // A reference keeps the cloud it was made from.
        cloud::Kelvane::SetCurrent(client.get());
        const engine::Task<cloud::User> signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
        ASSERT_TRUE(testsupport::Succeeds(signIn));
        const cloud::DatabaseReference counter =
            cloud::Database::DefaultInstance().RootReference().Child("users").Child(uid).Child("loginCount");
        for (int n = 0; n < kEach; ++n) {
            counts.push_back(counter.RunTransaction([](const std::optional<Value>& current) {
                return cloud::TransactionResult::Success(current ? current->get<std::int64_t>() + 1 : 1);
            }));
        }
    }
    cloud::Kelvane::SetCurrent(nullptr);
    for (auto& client : clients) ASSERT_TRUE(client->WaitForIdle(std::chrono::seconds(120)));
    int succeeded = 0;
    for (const auto& task : counts) {
        EXPECT_TRUE(testsupport::Succeeds(task));
        succeeded += task.IsCompletedSuccessfully();
    }
    EXPECT_EQ(succeeded, kClients * kEach);
    EXPECT_EQ(Document(server, "users/" + uid + "/loginCount").body["value"], kClients * kEach);
}

TEST(CouchCloud, AStoppedServerFailsEachCallWithAnErrorAndTheServerClockComesFromItsAnswers) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-stopped"};
    Device device(server, folder.path());
    ASSERT_TRUE(device.signedIn);
    // The Date header is in whole seconds.
    const std::int64_t before = NowMs();
    const std::int64_t serverTime = device.backend->ServerTimeMs();
    EXPECT_GE(serverTime, before - 1000);
    EXPECT_LE(serverTime, NowMs() + 1000);

    server.Stop();
    std::string error;
    EXPECT_FALSE(device.backend->Write({"users", device.uid, "loginCount"}, 1, error));
    EXPECT_NE(error.find("cannot write users/" + device.uid + "/loginCount: no answer from"), std::string::npos)
        << error;
    Value read;
    error.clear();
    EXPECT_FALSE(device.backend->Read({"users", device.uid}, read, error));
    EXPECT_NE(error.find("no answer from " + server.serverUrl()), std::string::npos) << error;
    EXPECT_EQ(device.backend->CheckDependencies(), cloud::DependencyStatus::UnavailableOther);
}

TEST(CouchCloud, TheSetupRunsAgainOverItsOwnWorkAndRefusesAWrongAdministrator) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    std::vector<std::string> done;
    std::string error;
    ASSERT_TRUE(cloud::CouchSetup::Run(server.databaseUrl(), CouchTestServer::kAdmin, CouchTestServer::kAdminPassword,
                                       done, error))
        << error;
    ASSERT_EQ(done.size(), 3u);
    EXPECT_NE(done[0].find("is there already"), std::string::npos) << done[0];
    EXPECT_NE(done[2].find("replaced the design document _design/earflip"), std::string::npos) << done[2];
    EXPECT_EQ(Document(server, "_design/earflip").body["validate_doc_update"], cloud::CouchSetup::ValidateFunction());

    done.clear();
    EXPECT_FALSE(cloud::CouchSetup::Run(server.serverUrl() + "/other", CouchTestServer::kAdmin, "wrong", done, error));
    EXPECT_NE(error.find("does not take admin as its administrator"), std::string::npos) << error;
    EXPECT_EQ(error.find("wrong"), std::string::npos) << error;
    EXPECT_TRUE(done.empty());
}
