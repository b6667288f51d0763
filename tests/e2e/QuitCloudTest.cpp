#include "engine/app/Engine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/ChildProcess.h"
#include "tests/common/FileText.h"
#include "tests/common/QuietCouchServer.h"
#include "tests/common/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::QuietCouchServer;

constexpr const char* kStartUp = "Assets/Scenes/Build/First/Boot";

struct GameRun {
    testsupport::ChildEnd end;
    std::vector<std::string> log;
    std::string err;

    bool Logged(const std::string& text) const {
        for (const std::string& line : log) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : log) text += line + "\n";
        return text;
    }
    // The user id the sign-in logged; empty when there was none.
    std::string UserId() const {
        const std::string marker = "Kelvane Auth UID: ";
        for (const std::string& line : log) {
            const std::size_t at = line.find(marker);
            if (at != std::string::npos) return line.substr(at + marker.size());
        }
        return {};
    }
};

// One won Easy play of the game as the executable starts it, in a child, keeping its data on `server`.
// The child is waited for with a generous bound: a run whose quit waited on the server would be killed.
GameRun PlayAgainst(const QuietCouchServer& server, const fs::path& data) {
    fs::create_directories(data);
    const fs::path err = data / "stderr.txt";
    GameRun run;
    run.end = testsupport::RunInChildWithin(
        [&] {
            const std::string url = server.databaseUrl();
            std::vector<std::string> options = {"earflip", "--headless", "--data-dir",   data.string(), "--cloud",
                                                url,       "--autoplay", "--difficulty", "easy",        "--seed",
                                                "7",       "--frames",   "20000"};
            std::vector<const char*> argv;
            for (const std::string& option : options) argv.push_back(option.c_str());
            if (!std::freopen("/dev/null", "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
                testsupport::ExitChild(99);
            testsupport::ExitChild(engine::Engine::Main(static_cast<int>(argv.size()), argv.data(), kStartUp));
        },
        std::chrono::minutes(2));
    std::istringstream in(testsupport::ReadFile(data / "logs" / "earflip.log"));
    for (std::string line; std::getline(in, line);) run.log.push_back(line);
    run.err = testsupport::ReadFile(err);
    return run;
}

// A server that stops answering after the sign-in (a hung proxy, a server gone quiet): the play goes on, and
// at its end the writes still waiting are given up within the quit's bound instead of vanishing. The one
// line names each (the login's stamp under way, the login count and the play's record behind it), the
// stamp's own line says it was given up rather than timed out, and the run ends with 1 and that reason last.
TEST(QuitWithTheCloudWaiting, WritesAServerNeverAnsweredAreNamedInOneLineAndTheRunEndsWithOne) {
    QuietCouchServer server(QuietCouchServer::Says::StartUpOnly);
    ASSERT_TRUE(server.ok());
    testsupport::TempFolder temp("quit-cloud");
    const GameRun run = PlayAgainst(server, temp.path());
    ASSERT_FALSE(run.end.timedOut) << "the quit waited on the server";
    EXPECT_TRUE(run.end.exited && run.end.code == engine::Engine::kExitFailure) << run.end.Describe();
    const std::string uid = run.UserId();
    ASSERT_FALSE(uid.empty()) << run.Text();
    const std::string user = "users/" + uid;

    // Its lines, each once.
    std::string line;
    int lines = 0;
    for (const std::string& logged : run.log) {
        if (logged.find("[error] [Kelvane] ") == std::string::npos ||
            logged.find("were not sent: ") == std::string::npos)
            continue;
        line = logged;
        ++lines;
    }
    ASSERT_EQ(lines, 1) << run.Text();
    // In the order the game asked: the stamp was under way, the play's record went behind it, and the count,
    // which the game asks for once the stamp has its answer, came after the cloud had shut.
    EXPECT_NE(
        line.find("[Kelvane] 3 cloud writes were not sent: write " + user + "/lastLogin, write " + user + "/clears/"),
        std::string::npos)
        << line;
    EXPECT_TRUE(line.ends_with(", transaction " + user + "/loginCount")) << line;
    EXPECT_TRUE(run.Logged("DB write FAILED: [Kelvane] cannot write " + user + "/lastLogin: no answer from"))
        << run.Text();
    EXPECT_TRUE(run.Logged("(the cloud is shutting down)")) << run.Text();
    EXPECT_FALSE(run.Logged("Timeout")) << run.Text();
    EXPECT_TRUE(run.Logged("Clear log failed: [Kelvane] write " + user + "/clears/")) << run.Text();
    EXPECT_FALSE(run.Logged("Clear log OK")) << run.Text();
    // Nothing was sent after the stamp, and the stamp's connection was dropped unanswered.
    const std::vector<std::string> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().rfind("PUT /earflip/users%2F" + uid + "%2FlastLogin ", 0), 0u) << requests.back();
    EXPECT_TRUE(server.WaitFor([&] { return server.AbandonedByClient() == 1; }, std::chrono::minutes(1)));

    // The reason is the run's last line, in the log and on stderr.
    ASSERT_FALSE(run.log.empty());
    EXPECT_EQ(run.log.back().rfind("[error] [Engine] exit code 1: 3 cloud writes were not sent: write " + user, 0), 0u)
        << run.log.back();
    EXPECT_NE(run.err.find(run.log.back()), std::string::npos) << run.err;
}

// The other sides: a server that never answers anything leaves the start's service check to name (the game
// had not signed in, so nothing else was asked); one that answers at once leaves nothing to name, and every
// record of the run is on it.
TEST(QuitWithTheCloudWaiting, AServerSilentFromTheStartNamesItsCheckAndOneThatAnswersNothing) {
    {
        QuietCouchServer silent(QuietCouchServer::Says::Nothing);
        ASSERT_TRUE(silent.ok());
        testsupport::TempFolder temp("quit-cloud-silent");
        const GameRun run = PlayAgainst(silent, temp.path());
        ASSERT_FALSE(run.end.timedOut) << "the quit waited on the server";
        EXPECT_TRUE(run.end.exited && run.end.code == engine::Engine::kExitFailure) << run.end.Describe();
        EXPECT_TRUE(run.Logged("[error] [Kelvane] 1 cloud write was not sent: service check")) << run.Text();
        EXPECT_TRUE(run.Logged("Kelvane deps failed: [Kelvane] the service check was given up")) << run.Text();
        EXPECT_FALSE(run.Logged("Timeout")) << run.Text();
        ASSERT_FALSE(run.log.empty());
        EXPECT_EQ(run.log.back(), "[error] [Engine] exit code 1: 1 cloud write was not sent: service check");
        EXPECT_EQ(silent.Requests(), std::vector<std::string>{"GET / HTTP/1.1"});
    }
    {
        QuietCouchServer answering(QuietCouchServer::Says::Everything);
        ASSERT_TRUE(answering.ok());
        testsupport::TempFolder temp("quit-cloud-answering");
        const GameRun run = PlayAgainst(answering, temp.path());
        EXPECT_TRUE(run.end.Clean()) << run.end.Describe() << "\n" << run.Text();
        EXPECT_FALSE(run.Logged("not sent")) << run.Text();
        EXPECT_FALSE(run.Logged("[error]")) << run.Text();
        for (const char* outcome : {"DB write OK", "Clear log OK"}) EXPECT_TRUE(run.Logged(outcome)) << outcome;
        const std::string uid = run.UserId();
        ASSERT_FALSE(uid.empty()) << run.Text();
        int clearRecords = 0;
        bool counted = false;
        for (const std::string& request : answering.Requests()) {
            clearRecords += request.rfind("PUT /earflip/users%2F" + uid + "%2Fclears%2F", 0) == 0 ? 1 : 0;
            counted = counted || request.rfind("PUT /earflip/users%2F" + uid + "%2FloginCount ", 0) == 0;
        }
        EXPECT_EQ(clearRecords, 1);
        EXPECT_TRUE(counted);
    }
}

}  // namespace
