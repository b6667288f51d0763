#include "engine/cloud/Analytics.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/testing/World.h"

#include "online/KelvaneInit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/CloudTestSupport.h"
#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::KelvaneInit;
using testsupport::SettleCloud;

namespace cloud = engine::cloud;

namespace {

constexpr const char* kStartUpScene = R"({"objects": [
  {"id": "k", "name": "KelvaneInit", "components": [{"type": "KelvaneInit"}]}]})";

// A world whose cloud is a scripted backend the test sets up before the start-up scene loads.
class KelvaneStart : public ::testing::Test {
protected:
    KelvaneStart() {
        world.UseCloudBackend(backend);
        backend->SetUserId("u1");
        backend->SetServerTimeMs(1'600'000'000'123);
    }
    void Load() { ASSERT_TRUE(world.LoadSceneText(kStartUpScene)) << world.LogText(); }
    KelvaneInit& Init() { return *KelvaneInit::Instance(); }
    std::vector<std::pair<LogLevel, std::string>> Logged() const {
        std::vector<std::pair<LogLevel, std::string>> lines;
        for (const auto& line : world.logs()) lines.emplace_back(line.level, line.text);
        return lines;
    }

    std::shared_ptr<cloud::ScriptedBackend> backend = std::make_shared<cloud::ScriptedBackend>();
    World world;
};

using Lines = std::vector<std::pair<LogLevel, std::string>>;

}  // namespace

TEST_F(KelvaneStart, ASignInStampsTheLoginAndCountsItAndTheUserNodeAnswersFromThen) {
    Load();
    EXPECT_FALSE(Init().IsReady());
    EXPECT_FALSE(Init().GetUserRoot().has_value());
    EXPECT_EQ(Init().UserId(), "");
    SettleCloud(world);

    EXPECT_EQ(Logged(), (Lines{{LogLevel::Info, "Kelvane initialized successfully."},
                               {LogLevel::Info, "Kelvane Auth UID: u1"},
                               {LogLevel::Info, "DB write OK"}}));
    EXPECT_TRUE(Init().IsReady());
    EXPECT_EQ(Init().UserId(), "u1");
    ASSERT_TRUE(Init().GetUserRoot().has_value());
    EXPECT_EQ(Init().GetUserRoot()->PathText(), "users/u1");
    EXPECT_TRUE(cloud::Analytics::IsAnalyticsCollectionEnabled());
    const cloud::Value expected = {{"users", {{"u1", {{"lastLogin", 1'600'000'000'123}, {"loginCount", 1}}}}}};
    EXPECT_EQ(backend->Tree(), expected);
    EXPECT_TRUE(backend->Tree()["users"]["u1"]["loginCount"].is_number_integer());
}

TEST_F(KelvaneStart, AFailedSignInIsLoggedWithItsTextAndLeavesTheGameOfflineForTheRun) {
    backend->FailSignIn("network unreachable");
    Load();
    SettleCloud(world);
    EXPECT_EQ(Logged(), (Lines{{LogLevel::Info, "Kelvane initialized successfully."},
                               {LogLevel::Error, "Auth sign-in FAILED: network unreachable"}}));
    EXPECT_FALSE(Init().IsReady());
    EXPECT_FALSE(Init().GetUserRoot().has_value());
    EXPECT_EQ(Init().UserId(), "");
    // No retry, even once the service would let it in.
    backend->FailSignIn("");
    SettleCloud(world, 30);
    EXPECT_FALSE(Init().IsReady());
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST_F(KelvaneStart, ADependencyCheckThatFindsTheCloudUnusableNamesTheStatusAndGoesNoFurther) {
    backend->SetDependencyStatus(cloud::DependencyStatus::UnavailableUpdateRequired);
    Load();
    SettleCloud(world);
    EXPECT_EQ(Logged(), (Lines{{LogLevel::Error, "Kelvane deps failed: UnavailableUpdateRequired"}}));
    EXPECT_FALSE(Init().IsReady());
    EXPECT_FALSE(cloud::Analytics::IsAnalyticsCollectionEnabled());
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST_F(KelvaneStart, FailedStampAndCountAreLoggedWithTheirTextAndTheUserStaysSignedIn) {
    backend->FailWrites("disk quota exceeded");
    Load();
    SettleCloud(world);
    EXPECT_EQ(Logged(), (Lines{{LogLevel::Info, "Kelvane initialized successfully."},
                               {LogLevel::Info, "Kelvane Auth UID: u1"},
                               {LogLevel::Error, "DB write FAILED: disk quota exceeded"},
                               {LogLevel::Error, "IncrementLoginCount FAILED: disk quota exceeded"}}));
    EXPECT_TRUE(Init().IsReady());
    EXPECT_TRUE(Init().GetUserRoot().has_value());
}

// Each wait polls once a frame: nothing moves while the cloud holds an answer back, and the user node
// answers as soon as the sign-in is in, before the login stamp has landed.
TEST_F(KelvaneStart, TheSequenceWaitsFrameByFrameAndIsReadyBeforeTheStampLands) {
    backend->Hold(true);
    Load();
    world.Step(20);
    EXPECT_TRUE(world.logs().empty()) << world.LogText();
    // Only the released operation is queued each time, so waiting for the cloud to go idle is safe.
    backend->ReleaseOne();  // the dependency check
    world.cloud().WaitForIdle();
    world.Step();
    ASSERT_TRUE(world.HasLog(LogLevel::Info, "Kelvane initialized successfully.")) << world.LogText();
    world.Step(20);
    EXPECT_FALSE(Init().IsReady());
    backend->ReleaseOne();  // the sign-in
    world.cloud().WaitForIdle();
    world.Step();
    ASSERT_TRUE(Init().IsReady());
    EXPECT_EQ(Init().GetUserRoot()->PathText(), "users/u1");
    world.Step(20);
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "DB write OK"));
    EXPECT_EQ(backend->WriteCount(), 0);
    backend->Hold(false);
    SettleCloud(world);
    EXPECT_TRUE(world.HasLog(LogLevel::Info, "DB write OK"));
    EXPECT_EQ(backend->Tree()["users"]["u1"]["loginCount"], 1);
}

TEST_F(KelvaneStart, ALoginCountStoredAsAFloatIsCountedOnAsAnInteger) {
    backend->Seed({"users", "u1", "loginCount"}, 4.0);
    Load();
    SettleCloud(world);
    const cloud::Value count = backend->Tree()["users"]["u1"]["loginCount"];
    EXPECT_EQ(count, 5);
    EXPECT_TRUE(count.is_number_integer()) << count.dump();
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST_F(KelvaneStart, OneInstanceForTheRunCarriedOverSceneLoadsAndLaterOnesRemoveThemselves) {
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "a", "name": "First", "components": [{"type": "KelvaneInit"}]},
      {"id": "b", "name": "Second", "components": [{"type": "KelvaneInit"}]}]})"))
        << world.LogText();
    SettleCloud(world);
    EXPECT_EQ(Init().gameObject().name(), "First");
    EXPECT_FALSE(engine::GameObject::Find("Second"));

    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "c", "name": "Third", "components": [{"type": "KelvaneInit"}]}]})"))
        << world.LogText();
    SettleCloud(world);
    ASSERT_TRUE(KelvaneInit::Instance());
    EXPECT_EQ(Init().gameObject().name(), "First");
    EXPECT_TRUE(Init().IsReady());
    EXPECT_FALSE(engine::GameObject::Find("Third"));
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "Kelvane initialized successfully."), 1);
    EXPECT_EQ(backend->Tree()["users"]["u1"]["loginCount"], 1);
}

// The embedded database in a data folder: the same user signs in on each start, and each start counts.
TEST(KelvaneRestart, TheLoginCountIsOneOnTheFirstStartAndTwoOnTheNextOfTheSameDataFolder) {
    testsupport::TempFolder folder{"kelvane-restart"};
    std::string firstUser;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        World world;
        // After the world, which installs its own cloud: this one replaces it, and goes first.
        cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr});
        cloud::Kelvane::SetCurrent(&kelvane);
        ASSERT_TRUE(world.LoadSceneText(kStartUpScene)) << world.LogText();
        SettleCloud(world);
        ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
        const std::string user = KelvaneInit::Instance()->UserId();
        EXPECT_FALSE(user.empty());
        if (start == 1) firstUser = user;
        EXPECT_EQ(user, firstUser);
        const engine::Task<cloud::Value> count = cloud::Database::DefaultInstance()
                                                     .RootReference()
                                                     .Child("users")
                                                     .Child(user)
                                                     .Child("loginCount")
                                                     .GetValueAsync();
        ASSERT_TRUE(testsupport::Succeeds(count));
        EXPECT_EQ(count.Result(), start);
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    }
}
