/*
 * Checks which addresses OpenURL hands to the system and what it logs when it refuses or fails.
 * The fixture swaps the launcher for one that records each argv and can be told to fail, so those
 * tests look at the recorded launches and at the world's log. The last test leaves the fixture out
 * and starts a real process.
 */
#include "engine/app/Url.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::LogLevel;
using engine::OpenURL;
using engine::testing::World;

namespace {

// Records what OpenURL would start instead of starting a browser.
class UrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetUrlLauncher([this](const std::vector<std::string>& argv, std::string& error) {
            launches.push_back(argv);
            if (!launcherWorks) error = "xdg-open is not installed";
            return launcherWorks;
        });
    }
    // The installed launcher captures this fixture, so it must be taken out before the fixture is
    // destroyed.
    void TearDown() override { engine::SetUrlLauncher({}); }

    World world;
    std::vector<std::vector<std::string>> launches;
    bool launcherWorks = true;
};

}  // namespace

TEST_F(UrlTest, AnythingButAnHttpOrHttpsAddressIsRefusedBeforeAnyProgramStarts) {
    // The row with an explicit length of 22 holds 20 characters of address, a null byte and an
    // 'x'. Without the length the string would end at the null and become a valid address.
    const std::string refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com/file",
        "mailto:someone@example.com",
        "https://example.com/a page",
        "https://example.com/\nxdg-open file:///etc/passwd",
        "https://example.com/\t",
        "https://example.com/\x7f",
        std::string("https://example.com/\0x", 22),
        " https://example.com",
        "https//example.com",
        "http:/example.com",
        "http://",
        "https:///etc/passwd",
        "",
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(::testing::PrintToString(url));
        // Starts each address with an empty log, so the count of 1 belongs to this address alone.
        world.ClearLogs();
        EXPECT_FALSE(OpenURL(url));
        EXPECT_EQ(world.CountLogs(LogLevel::Error, "[Application] OpenURL refused"), 1) << world.LogText();
    }
    EXPECT_TRUE(launches.empty());
    // The log line shows control characters spelled out, never raw.
    EXPECT_FALSE(OpenURL("https://example.com/\x7f"));
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "refused \"https://example.com/\\x7F\""));
}

TEST_F(UrlTest, AGoodAddressIsPassedWholeAsTheOnlyArgument) {
    const std::string accepted[] = {
        "https://example.com/path?q=1&r=a%20b#part",
        "http://example.com",
        "HTTPS://EXAMPLE.COM/",
        "hTtP://example.com:8080/x",
        "https://例え.jp/パス",
        "https://example.com/;$(reboot)&`id`|x",  // one argument, and no shell ever reads it
    };
    for (const std::string& url : accepted) {
        SCOPED_TRACE(url);
        // Keeps the launches of earlier addresses out of the size check.
        launches.clear();
        EXPECT_TRUE(OpenURL(url));
        ASSERT_EQ(launches.size(), 1u);
        EXPECT_EQ(launches[0], (std::vector<std::string>{"xdg-open", url}));
    }
    EXPECT_TRUE(world.logs().empty()) << world.LogText();
}

TEST_F(UrlTest, AHandlerThatCannotStartIsReported) {
    // The address is valid, so the launcher is reached and its error text must end up in the log.
    launcherWorks = false;
    EXPECT_FALSE(OpenURL("https://example.com"));
    EXPECT_TRUE(
        world.HasLog(LogLevel::Error, "[Application] cannot open \"https://example.com\": xdg-open is not installed"))
        << world.LogText();
}

TEST(SpawnDetached, StartsAProgramFromThePathAndReportsOneThatIsMissing) {
    std::string error;
    // `true` exits at once with success, so the test leaves nothing running. An empty argv names
    // no program and must fail as well.
    EXPECT_TRUE(engine::SpawnDetached({"true"}, error)) << error;
    EXPECT_FALSE(engine::SpawnDetached({"earflip-no-such-program"}, error));
    EXPECT_NE(error.find("earflip-no-such-program"), std::string::npos) << error;
    EXPECT_FALSE(engine::SpawnDetached({}, error));
}
