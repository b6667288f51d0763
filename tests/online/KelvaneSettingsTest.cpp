#include "engine/cloud/App.h"
#include "engine/cloud/CloudUrl.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/testing/World.h"

#include "online/KelvaneInit.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/common/ControlText.h"
#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/CloudTestSupport.h"
#include "tests/engine/cloud/CouchTestServer.h"
#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::KelvaneInit;
using testsupport::CouchTestServer;
using testsupport::SettleCloud;

namespace cloud = engine::cloud;

namespace {

// A start-up scene like the shipped one: the cloud's setting beside the sign-in.
std::string StartUpScene(const std::string& databaseUrl) {
    const nlohmann::json scene = {
        {"objects",
         {{{"id", "k"},
           {"name", "KelvaneInit"},
           {"components", {{{"type", "KelvaneSettings"}, {"databaseUrl", databaseUrl}}, {{"type", "KelvaneInit"}}}}}}}};
    return scene.dump();
}

std::string SettingsOnlyScene(const std::string& databaseUrl) {
    const nlohmann::json scene = {{"objects",
                                   {{{"id", "s"},
                                     {"name", "Settings"},
                                     {"components", {{{"type", "KelvaneSettings"}, {"databaseUrl", databaseUrl}}}}}}}};
    return scene.dump();
}

// What the cloud left in the data folder says which backend kept the data: the embedded database writes
// its tree to database.json, a server's sign-in keeps the server's URL beside its credential.
struct CloudFolder {
    bool embeddedTree = false;
    std::string credentialServer;
};

CloudFolder Inspect(const std::filesystem::path& dataDir) {
    CloudFolder seen;
    seen.embeddedTree = std::filesystem::exists(dataDir / "cloud" / "database.json");
    const nlohmann::json auth =
        nlohmann::json::parse(testsupport::ReadFile(dataDir / "cloud" / "auth.json"), nullptr, false);
    if (auth.is_object() && auth.contains("server") && auth["server"].is_string()) {
        seen.credentialServer = auth["server"].get<std::string>();
    }
    return seen;
}

// No server listens on port 1 of the loopback: a request there fails at once.
constexpr const char* kNowhere = "http://127.0.0.1:1/elsewhere";

}  // namespace

TEST(KelvaneSettings, TheStartUpScenesDatabaseUrlKeepsTheDataOnThatServer) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"settings-server"};
    World world;
    cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr});
    cloud::Kelvane::SetCurrent(&kelvane);
    ASSERT_TRUE(world.LoadSceneText(StartUpScene(server.databaseUrl()))) << world.LogText();
    SettleCloud(world);

    ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Info,
                              "[Kelvane] the cloud keeps its data in the database at " + server.databaseUrl()),
              1)
        << world.LogText();
    const CloudFolder seen = Inspect(folder.path());
    EXPECT_EQ(seen.credentialServer, server.databaseUrl());
    EXPECT_FALSE(seen.embeddedTree);
    const engine::Task<cloud::Value> count =
        KelvaneInit::Instance()->GetUserRoot()->Child("loginCount").GetValueAsync();
    ASSERT_TRUE(testsupport::Succeeds(count));
    EXPECT_EQ(count.Result(), 1);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST(KelvaneSettings, TheCommandLinesServerWinsOverTheScenesAndTheLogSaysWhichIsUsed) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"settings-command-line"};
    World world;
    cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr, server.databaseUrl()});
    cloud::Kelvane::SetCurrent(&kelvane);
    ASSERT_TRUE(world.LoadSceneText(StartUpScene(kNowhere))) << world.LogText();
    SettleCloud(world);

    // Over the scene's address the sign-in could not have reached any server.
    ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[Kelvane] the cloud uses the database at " + server.databaseUrl() +
                                                  " given at start-up, not the database at " + kNowhere),
              1)
        << world.LogText();
    EXPECT_EQ(Inspect(folder.path()).credentialServer, server.databaseUrl());
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST(KelvaneSettings, ABackendOrServerGivenAtStartUpIsKeptWithoutAServerToTalkTo) {
    World world;
    {
        auto scripted = std::make_shared<cloud::ScriptedBackend>();
        cloud::Kelvane kelvane(cloud::KelvaneOptions{{}, scripted});
        EXPECT_FALSE(kelvane.ChooseDatabase(kNowhere));
        EXPECT_EQ(&kelvane.backend(), scripted.get());
        EXPECT_EQ(
            world.CountLogs(
                LogLevel::Info,
                std::string("[Kelvane] the cloud uses the backend given at start-up, not the database at ") + kNowhere),
            1)
            << world.LogText();
    }
    world.ClearLogs();
    {
        cloud::Kelvane kelvane(cloud::KelvaneOptions{{}, nullptr, "http://127.0.0.1:1/chosen"});
        EXPECT_FALSE(kelvane.ChooseDatabase(kNowhere));
        // Choosing what the command line already named is no conflict.
        EXPECT_TRUE(kelvane.ChooseDatabase("http://127.0.0.1:1/chosen"));
        kelvane.backend();
        EXPECT_EQ(world.CountLogs(LogLevel::Info,
                                  "[Kelvane] the cloud keeps its data in the database at http://127.0.0.1:1/chosen"),
                  1)
            << world.LogText();
        EXPECT_FALSE(world.HasLog(LogLevel::Info, "keeps its data in the database at " + std::string(kNowhere)));
    }
}

TEST(KelvaneSettings, AnEmptySettingKeepsTheEmbeddedDatabase) {
    testsupport::TempFolder folder{"settings-empty"};
    World world;
    cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr});
    cloud::Kelvane::SetCurrent(&kelvane);
    ASSERT_TRUE(world.LoadSceneText(StartUpScene(""))) << world.LogText();
    SettleCloud(world);

    ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
    const CloudFolder seen = Inspect(folder.path());
    EXPECT_TRUE(seen.embeddedTree);
    EXPECT_EQ(seen.credentialServer, "");
    const nlohmann::json tree =
        nlohmann::json::parse(testsupport::ReadFile(folder.path() / "cloud" / "database.json"), nullptr, false);
    EXPECT_NE(tree.dump().find("\"loginCount\":1"), std::string::npos) << tree.dump();
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "[Kelvane] the cloud")) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST(KelvaneSettings, AChoiceAfterTheFirstRequestIsAnErrorAndTheDataStaysWhereItWent) {
    testsupport::TempFolder folder{"settings-late"};
    World world;
    cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr});
    cloud::Kelvane::SetCurrent(&kelvane);
    ASSERT_TRUE(world.LoadSceneText(StartUpScene(""))) << world.LogText();
    SettleCloud(world);
    ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();

    ASSERT_TRUE(world.LoadSceneText(SettingsOnlyScene(kNowhere))) << world.LogText();
    EXPECT_EQ(world.CountLogs(LogLevel::Error,
                              std::string("[Kelvane] the database at ") + kNowhere +
                                  " was chosen after the cloud's first request and is ignored: the cloud stays on "
                                  "the embedded database"),
              1)
        << world.LogText();
    // Asking again for what is already there is no late choice.
    EXPECT_TRUE(kelvane.ChooseDatabase(""));
    EXPECT_EQ(world.CountLogs(LogLevel::Error, ""), 1) << world.LogText();

    const engine::Task<void> write =
        cloud::Database::DefaultInstance().RootReference().Child("after").SetValueAsync(cloud::Value(7));
    ASSERT_TRUE(testsupport::Succeeds(write));
    EXPECT_NE(testsupport::ReadFile(folder.path() / "cloud" / "database.json").find("\"after\":7"), std::string::npos);
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "keeps its data in the database at")) << world.LogText();
}

TEST(KelvaneSettings, AnAddressThatIsNoDatabaseUrlIsRefusedWithoutShowingCredentials) {
    struct Case {
        std::string url;
        std::string why;
    };
    const Case cases[] = {
        {"couch.example.net/earflip", "does not start with http:// or https://"},
        {"https://couch.example.net", "names no database"},
        {"https://admin:hunter2@couch.example.net/earflip", "holds credentials"},
        {"http://127.0.0.1:1/earflip\n[error] [Keepbox] forged", "holds the control character \\n (byte 27)"},
        {"http://127.0.0.1:1/\tearflip", "holds the control character \\t (byte 20)"},
        {"http://127.0.0.1:1/earflip\x7F", "holds the control character \\x7F (byte 27)"},
        {"http://127.0.0.1:1/" + std::string(cloud::kMaxCloudUrlBytes - 18, 'h'),
         "is 2049 bytes long, more than the 2048 a cloud URL may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        testsupport::TempFolder folder{"settings-bad"};
        World world;
        cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr});
        cloud::Kelvane::SetCurrent(&kelvane);
        ASSERT_TRUE(world.LoadSceneText(SettingsOnlyScene(c.url))) << world.LogText();
        EXPECT_EQ(world.CountLogs(LogLevel::Error, "[Kelvane] the database URL "), 1) << world.LogText();
        EXPECT_TRUE(world.HasLog(LogLevel::Error, c.why)) << world.LogText();
        EXPECT_TRUE(world.HasLog(LogLevel::Error, "; the cloud stays on the embedded database")) << world.LogText();
        EXPECT_EQ(world.LogText().find("hunter2"), std::string::npos) << world.LogText();
        for (const engine::testing::LogLine& line : world.logs()) {
            EXPECT_FALSE(testsupport::HasRawControl(line.text)) << line.text;
        }

        const engine::Task<cloud::DependencyStatus> check = cloud::App::CheckAndFixDependenciesAsync();
        ASSERT_TRUE(testsupport::Succeeds(check));
        EXPECT_EQ(check.Result(), cloud::DependencyStatus::Available);
        const engine::Task<void> write =
            cloud::Database::DefaultInstance().RootReference().Child("kept").SetValueAsync(cloud::Value(true));
        ASSERT_TRUE(testsupport::Succeeds(write));
        EXPECT_TRUE(Inspect(folder.path()).embeddedTree);
    }
}
