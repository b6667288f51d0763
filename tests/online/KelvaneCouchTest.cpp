#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/testing/World.h"

#include "game/enemies/Boss.h"
#include "game/enemies/MoveWithinArea.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/score/ScoreManager.h"
#include "online/KelvaneInit.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "tests/common/SceneSearch.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/BadCouchAnswers.h"
#include "tests/engine/cloud/CloudTestSupport.h"
#include "tests/engine/cloud/CouchTestServer.h"
#include "tests/engine/cloud/ScriptedHttpServer.h"
#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::GameController;
using game::GameState;
using game::KelvaneInit;
using testsupport::CouchTestServer;
using testsupport::SettleCloud;

namespace cloud = engine::cloud;

namespace {

constexpr const char* kStartUpScene = R"({"objects": [
  {"id": "k", "name": "KelvaneInit", "components": [{"type": "KelvaneInit"}]}]})";

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

cloud::Value ReadNode(const cloud::DatabaseReference& node) {
    const engine::Task<cloud::Value> read = node.GetValueAsync();
    EXPECT_TRUE(testsupport::Succeeds(read));
    return read.IsCompletedSuccessfully() ? read.Result() : cloud::Value();
}

// The shipped game scene over the test server, at 0.125 s a frame, run into the play with the sign-in
// done. Its first boss is made the last one, so that one kill wins the play.
class ServerPlay {
public:
    ServerPlay(const CouchTestServer& server, int difficultyNum) {
        world.UseCloudBackend(std::make_shared<cloud::detail::CouchBackend>(server.databaseUrl(), folder.path()));
        world.SetDeltaTime(0.125f);
        ok = world.LoadScene("Assets/Scenes/Build/Game");
        if (!ok) return;
        game::AESHelper::SetEncryptedInt("difficultyNum", difficultyNum);
        boss = testsupport::FindEvenInactive("Boss1")->GetComponent<game::Boss>();
        boss->nextBoss = {};
        distance = engine::FindObjectOfType<game::DistanceManager>();
    }
    void RunIntoThePlay() {
        SettleCloud(world, 49);
        ASSERT_EQ(GameController::Instance()->gameState(), GameState::Main);
        ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
    }
    void Win(int score, float metres) {
        game::ScoreManager::Instance()->currentScore = score;
        distance->currentDistance = metres;
        boss->GetComponent<game::MoveWithinArea>()->isAttack = false;
        boss->TakeDamage(1'000'000);
    }
    cloud::Value Logs(const char* kind) { return ReadNode(KelvaneInit::Instance()->GetUserRoot()->Child(kind)); }

    testsupport::TempFolder folder{"couch-play"};
    World world;
    bool ok = false;
    game::Boss* boss = nullptr;
    game::DistanceManager* distance = nullptr;
};

}  // namespace

TEST(KelvaneCouch, TwoStartsSignInAsOneServerUserAndCountTwoLoginsStampedWithTheServersTime) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    testsupport::TempFolder folder{"couch-restart"};
    std::string firstUser;
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        World world;
        cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr, server.databaseUrl()});
        cloud::Kelvane::SetCurrent(&kelvane);
        const std::int64_t before = NowMs();
        ASSERT_TRUE(world.LoadSceneText(kStartUpScene)) << world.LogText();
        SettleCloud(world);
        const std::int64_t after = NowMs();
        ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
        const std::string user = KelvaneInit::Instance()->UserId();
        if (start == 1) firstUser = user;
        EXPECT_EQ(user, firstUser);
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "Kelvane Auth UID: " + user), 1);
        EXPECT_EQ(world.CountLogs(LogLevel::Info, "DB write OK"), 1) << world.LogText();
        const cloud::DatabaseReference root = *KelvaneInit::Instance()->GetUserRoot();
        EXPECT_EQ(ReadNode(root.Child("loginCount")), start);
        // The server's clock, from its Date header in whole seconds.
        const cloud::Value stamp = ReadNode(root.Child("lastLogin"));
        ASSERT_TRUE(stamp.is_number_integer()) << stamp.dump();
        EXPECT_GE(stamp.get<std::int64_t>(), before - 1000);
        EXPECT_LE(stamp.get<std::int64_t>(), after + 1000);
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
        EXPECT_FALSE(world.HasLog(LogLevel::Warning, "")) << world.LogText();
    }
}

TEST(KelvaneCouch, AWonPlayLeavesItsClearRecordAndALostPlayItsFailureRecordOnTheServer) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    {
        ServerPlay play(server, 1);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        play.RunIntoThePlay();
        play.Win(350, 12.9f);
        SettleCloud(play.world, 3);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "Clear log OK"), 1) << play.world.LogText();
        const cloud::Value clears = play.Logs("clears");
        ASSERT_EQ(clears.size(), 1u) << clears.dump();
        const cloud::Value& record = clears.begin().value();
        EXPECT_EQ(record["difficulty"], "Normal");
        EXPECT_EQ(record["score"], 350);
        EXPECT_EQ(record["distance"], 12);
        EXPECT_TRUE(record["ts"].is_string());
        EXPECT_TRUE(play.Logs("failures").is_null());
        EXPECT_FALSE(play.world.HasLog(LogLevel::Error, "")) << play.world.LogText();
    }
    {
        ServerPlay play(server, 0);
        ASSERT_TRUE(play.ok) << play.world.LogText();
        play.RunIntoThePlay();
        play.distance->currentDistance = 0.1f;
        SettleCloud(play.world, 3);
        EXPECT_EQ(play.world.CountLogs(LogLevel::Info, "Failures log OK"), 1) << play.world.LogText();
        const cloud::Value failures = play.Logs("failures");
        ASSERT_EQ(failures.size(), 1u) << failures.dump();
        const cloud::Value& record = failures.begin().value();
        EXPECT_EQ(record.size(), 2u) << record.dump();
        EXPECT_EQ(record["difficulty"], "Easy");
        EXPECT_TRUE(play.Logs("clears").is_null());
        EXPECT_FALSE(play.world.HasLog(LogLevel::Error, "")) << play.world.LogText();
    }
}

TEST(KelvaneCouch, AServerStoppedMidPlayMakesTheClearLogAnErrorLineAndThePlayGoesOnToItsEnd) {
    CouchTestServer server;
    START_COUCH_TEST_SERVER(server);
    ServerPlay play(server, 1);
    ASSERT_TRUE(play.ok) << play.world.LogText();
    play.RunIntoThePlay();
    server.Stop();
    play.Win(120, 3.0f);
    SettleCloud(play.world, 3);
    EXPECT_EQ(play.world.CountLogs(LogLevel::Error, "Clear log failed: [Kelvane] cannot write users/"), 1)
        << play.world.LogText();
    EXPECT_TRUE(play.world.HasLog(LogLevel::Error, "no answer from " + server.serverUrl())) << play.world.LogText();
    EXPECT_FALSE(play.world.HasLog(LogLevel::Info, "Clear log OK"));
    EXPECT_EQ(GameController::Instance()->gameState(), GameState::Ending);
    // The game keeps running frames; the world's end then shuts the cloud down without waiting on it.
    SettleCloud(play.world, 20);
}

// A proxy that answers the game's writes with a page of its own, or a server whose answer is not the
// record of the write: the start-up's two writes fail with the fault named, and nothing says OK.
TEST(KelvaneCouch, AWriteAnswerThatIsNotTheServersRecordOfTheWriteIsAFailedWriteNeverAnOkLine) {
    for (const testsupport::WriteAnswer& answer : testsupport::DocumentWriteAnswers()) {
        SCOPED_TRACE(answer.name);
        testsupport::ScriptedHttpServer server([&answer](const testsupport::ScriptedHttpServer::Request& request) {
            if (request.method != "PUT" || request.target.rfind("/earflip/users", 0) != 0) {
                return testsupport::CouchLikeReply(request);
            }
            const std::string id = cloud::Value::parse(request.body)["_id"].get<std::string>();
            return testsupport::ScriptedHttpServer::Reply(answer.status, answer.contentType,
                                                          testsupport::Body(answer, id));
        });
        ASSERT_TRUE(server.ok());
        testsupport::TempFolder folder{"couch-answers"};
        World world;
        cloud::Kelvane kelvane(cloud::KelvaneOptions{folder.path(), nullptr, server.url() + "/earflip"});
        cloud::Kelvane::SetCurrent(&kelvane);
        ASSERT_TRUE(world.LoadSceneText(kStartUpScene)) << world.LogText();
        SettleCloud(world);
        ASSERT_TRUE(KelvaneInit::Instance()->IsReady()) << world.LogText();
        const std::string user = "users/" + KelvaneInit::Instance()->UserId();
        auto line = [&](const std::string& failed, const std::string& node) {
            const std::string id = user + "/" + node;
            return failed + "[Kelvane] cannot write " + id + ": " + testsupport::WithId(answer.fault, id);
        };
        if (answer.fault.empty()) {
            EXPECT_EQ(world.CountLogs(LogLevel::Info, "DB write OK"), 1) << world.LogText();
            EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
        } else {
            EXPECT_EQ(world.CountLogs(LogLevel::Error, line("DB write FAILED: ", "lastLogin")), 1) << world.LogText();
            EXPECT_EQ(world.CountLogs(LogLevel::Error, line("IncrementLoginCount FAILED: ", "loginCount")), 1)
                << world.LogText();
            EXPECT_FALSE(world.HasLog(LogLevel::Info, " OK")) << world.LogText();
        }
    }
}
