/*
 * Checks that a link button opens its page and counts the press, and that the page opens even when
 * counting cannot work. The fixture loads a scene from text, with or without the KelvaneInit
 * object, and replaces the URL launcher with one that records its arguments. A click travels from
 * Button through the scene's onClick entry to OpenURLList::OpenPage, which launches at once and
 * leaves the count to finish later; SettleCloud runs the frames for that. Tests then read
 * launches, the backend's tree and write count, and the world's log.
 */
#include "engine/app/Url.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/GameObject.h"
#include "engine/testing/World.h"
#include "engine/ui/Button.h"

#include "online/KelvaneInit.h"
#include "online/OpenURLList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/online/OnlineTestSupport.h"

using engine::LogLevel;
using engine::testing::World;
using game::OpenURLList;
using testsupport::SettleCloud;

namespace cloud = engine::cloud;

namespace {

// Text that OpenPage must log for an index outside the list; it calls the index invalid and asks
// to check the range of the URL list.
constexpr const char* kInvalidIndex = "無効なインデックスです。URLリストの範囲を確認してください。";

// A title-like screen with two link buttons wired to an OpenURLList, with or without the cloud
// start-up object. The URL opener records what it would start instead of starting a browser.
class LinkButtons : public ::testing::Test {
protected:
    // The backend is installed and given its user id before a scene is loaded, because sign-in
    // takes place while Load runs. The id u1 is the one Presses looks under.
    LinkButtons() {
        world.UseCloudBackend(backend);
        backend->SetUserId("u1");
        engine::SetUrlLauncher([this](const std::vector<std::string>& argv, std::string&) {
            launches.push_back(argv);
            return true;
        });
    }
    // The launcher is global and the recorder captures this, so it must be taken out before the
    // fixture is gone.
    ~LinkButtons() override { engine::SetUrlLauncher({}); }

    void Load(bool withCloud) {
        // The trailing comma belongs to the optional object, so the scene is valid JSON with and
        // without it.
        const std::string cloudObject =
            withCloud ? R"({"id": "k", "name": "KelvaneInit", "components": [{"type": "KelvaneInit"}]},)" : "";
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [)" + cloudObject + R"(
          {"id": "links", "name": "Links", "components": [{"type": "OpenURLList",
            "urls": ["https://example.com/first", "https://example.com/second?from=game"]}]},
          {"id": "b0", "name": "FirstLink", "components": [{"type": "Button", "onClick": [
            {"target": {"ref": "links", "component": "OpenURLList"}, "call": "OpenPage", "arg": 0}]}]},
          {"id": "b1", "name": "SecondLink", "components": [{"type": "Button", "onClick": [
            {"target": {"ref": "links", "component": "OpenURLList"}, "call": "OpenPage", "arg": 1}]}]}
        ]})"))
            << world.LogText();
        // Gives sign-in the frames it needs to finish or fail, so tests start from a settled
        // state.
        SettleCloud(world);
        list = engine::GameObject::Find("Links")->GetComponent<OpenURLList>();
    }
    void Press(const char* button) {
        // Goes through the button's own click handling, so the onClick wiring and its argument are
        // tested along with OpenPage.
        engine::GameObject::Find(button)->GetComponent<engine::Button>()->OnPointerClick();
    }
    // Null until a press has been counted.
    cloud::Value Presses() { return backend->Tree()["users"]["u1"]["XButtonClickCount"]; }

    std::shared_ptr<cloud::ScriptedBackend> backend = std::make_shared<cloud::ScriptedBackend>();
    World world;
    OpenURLList* list = nullptr;
    std::vector<std::vector<std::string>> launches;
};

using Launches = std::vector<std::vector<std::string>>;

}  // namespace

TEST_F(LinkButtons, EachButtonOpensItsPageAndCountsThePressForTheSignedInUser) {
    Load(true);
    ASSERT_TRUE(game::KelvaneInit::Instance()->IsReady()) << world.LogText();
    // Drops the start-up lines, so the checks for no warning and no error below concern the
    // presses alone.
    world.ClearLogs();
    Press("SecondLink");
    // Checked before another frame runs: opening the page must not wait for the count.
    EXPECT_EQ(launches, (Launches{{"xdg-open", "https://example.com/second?from=game"}}));
    SettleCloud(world);
    EXPECT_EQ(Presses(), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "XButton log OK"), 1) << world.LogText();
    Press("FirstLink");
    SettleCloud(world);
    EXPECT_EQ(launches.back(), (std::vector<std::string>{"xdg-open", "https://example.com/first"}));
    EXPECT_EQ(Presses(), 2);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "XButton log OK"), 2);
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "")) << world.LogText();
}

TEST_F(LinkButtons, AnIndexOutsideTheListLogsTheErrorAndOpensAndCountsNothing) {
    Load(true);
    world.ClearLogs();
    // With two addresses the valid indices are 0 and 1, so 2 is the first past the end and -1 the
    // first below.
    for (int index : {2, -1, 100}) {
        SCOPED_TRACE(index);
        list->OpenPage(index);
    }
    SettleCloud(world);
    EXPECT_TRUE(launches.empty());
    EXPECT_EQ(world.CountLogs(LogLevel::Error, kInvalidIndex), 3) << world.LogText();
    // Three lines over all levels: a bad index logs its error and nothing else, neither a success
    // nor a failure of a count.
    EXPECT_EQ(world.logs().size(), 3u) << world.LogText();
    EXPECT_TRUE(Presses().is_null());

    list->OpenPage(1);  // the last index there is
    SettleCloud(world);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(Presses(), 1);
}

TEST_F(LinkButtons, OfflineThePageStillOpensAndThePressIsReportedUncounted) {
    Load(false);
    // The scene has no KelvaneInit, so there is no user node to count under.
    Press("FirstLink");
    SettleCloud(world);
    EXPECT_EQ(launches, (Launches{{"xdg-open", "https://example.com/first"}}));
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "User root is null"), 1) << world.LogText();
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST_F(LinkButtons, AfterAFailedSignInThePageStillOpensAndThePressIsReportedUncounted) {
    // Scripted before Load, since sign-in happens during it.
    backend->FailSignIn("no network");
    Load(true);
    ASSERT_FALSE(game::KelvaneInit::Instance()->IsReady());
    Press("SecondLink");
    SettleCloud(world);
    EXPECT_EQ(launches, (Launches{{"xdg-open", "https://example.com/second?from=game"}}));
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "User root is null"), 1) << world.LogText();
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST_F(LinkButtons, AFailedCountIsLoggedWithItsTextAndThePageOpensAnyway) {
    Load(true);
    // Set after Load, so that sign-in succeeds and the count's write is what fails.
    backend->FailWrites("permission denied");
    Press("FirstLink");
    SettleCloud(world);
    EXPECT_EQ(launches.size(), 1u);
    EXPECT_EQ(world.CountLogs(LogLevel::Error, "XButton log failed: permission denied"), 1) << world.LogText();
    EXPECT_FALSE(world.HasLog(LogLevel::Info, "XButton log OK"));
}

TEST_F(LinkButtons, AnAddressTheOpenerRefusesIsLoggedByItAndStartsNoProgram) {
    // Loads its own scene without buttons or the cloud object, as the refusal comes from the
    // opener and needs neither.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
      {"id": "links", "name": "Links", "components": [{"type": "OpenURLList", "urls": ["file:///etc/passwd"]}]}]})"))
        << world.LogText();
    engine::GameObject::Find("Links")->GetComponent<OpenURLList>()->OpenPage(0);
    // The file scheme is refused before the launcher is reached.
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "[Application] OpenURL refused")) << world.LogText();
}
