#include "engine/cloud/App.h"
#include "engine/cloud/Auth.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/cloud/detail/Outstanding.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/QuietCouchServer.h"
#include "tests/common/TempFolder.h"
#include "tests/engine/cloud/CloudTestSupport.h"

namespace {

namespace cloud = engine::cloud;
using Clock = std::chrono::steady_clock;
using cloud::detail::Outstanding;
using testsupport::QuietCouchServer;

// A generous bound for what must happen soon; a test waits for its condition, never for this long.
constexpr std::chrono::seconds kPatience{60};

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The error lines logged while it lives (stderr kept quiet).
class ErrorLines {
public:
    ErrorLines() {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) lines.emplace_back(text);
        });
        engine::Log::SetStderrEnabled(false);
    }
    ~ErrorLines() {
        engine::Log::SetStderrEnabled(true);
        engine::Log::RemoveSink(sink_);
    }
    int Count(const std::string& text) const {
        int count = 0;
        for (const std::string& line : lines) count += line.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string All() const {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    }
    std::vector<std::string> lines;

private:
    engine::Log::SinkId sink_ = 0;
};

// One of each kind of operation the cloud runs, started in this order.
struct OneOfEach {
    engine::Task<cloud::DependencyStatus> check;
    engine::Task<cloud::User> signIn;
    engine::Task<void> write;
    engine::Task<cloud::Value> transaction;
    engine::Task<cloud::Value> read;

    static OneOfEach Start() {
        const cloud::DatabaseReference user =
            cloud::Database::DefaultInstance().RootReference().Child("users").Child("quiet");
        OneOfEach started;
        started.check = cloud::App::CheckAndFixDependenciesAsync();
        started.signIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
        started.write = user.Child("lastLogin").SetValueAsync(1234);
        started.transaction = user.Child("loginCount").RunTransaction([](const std::optional<cloud::Value>& count) {
            return cloud::TransactionResult::Success(count ? count->get<int>() + 1 : 1);
        });
        started.read = user.Child("lastLogin").GetValueAsync();
        return started;
    }
    // Each operation's name in the line, in the order started, with whether it got through.
    std::vector<std::pair<std::string, bool>> Outcomes() const {
        return {{"service check", check.IsCompletedSuccessfully()},
                {"sign-in", signIn.IsCompletedSuccessfully()},
                {"write users/quiet/lastLogin", write.IsCompletedSuccessfully()},
                {"transaction users/quiet/loginCount", transaction.IsCompletedSuccessfully()},
                {"read users/quiet/lastLogin", read.IsCompletedSuccessfully()}};
    }
    bool AllCompleted() const {
        return check.IsCompleted() && signIn.IsCompleted() && write.IsCompleted() && transaction.IsCompleted() &&
               read.IsCompleted();
    }
};

// The line names what did not get through in the order it was asked for, counts it, and keeps its
// length: names that do not fit are counted, on each side of the limit.
TEST(CloudNotSent, TheLineNamesWhatDidNotGetThroughInOrderAndCountsWhatDoesNotFit) {
    const std::string fits(Outstanding::kMaxNamed - std::string("write a, ").size(), 'k');
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> asked;  // name, and 0 succeeded / 1 failed on its own /
                                                         // 2 given up / 3 never ended
        std::string line;
    };
    const std::vector<Case> cases = {
        {"nothing asked", {}, ""},
        {"everything through or failed on its own", {{"write a", 0}, {"read b", 1}}, ""},
        {"one given up", {{"write a", 0}, {"sign-in", 2}}, "1 cloud write was not sent: sign-in"},
        {"given up and never ended, in the order asked",
         {{"write a", 3}, {"write b", 0}, {"transaction c", 2}, {"read d", 1}, {"service check", 2}},
         "3 cloud writes were not sent: write a, transaction c, service check"},
        {"names that just fit", {{"write a", 2}, {fits, 2}}, "2 cloud writes were not sent: write a, " + fits},
        {"one character more is counted",
         {{"write a", 2}, {fits + "k", 2}, {"read z", 2}},
         "3 cloud writes were not sent: write a and 2 more"},
        {"a first name longer than the whole list is cut",
         {{std::string(Outstanding::kMaxNamed + 10, 'n'), 2}, {"read z", 2}},
         "2 cloud writes were not sent: " + std::string(Outstanding::kMaxNamed, 'n') + "... and 1 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outstanding outstanding;
        std::vector<Outstanding::Ticket> tickets;
        for (const auto& [what, end] : c.asked) tickets.push_back(outstanding.Begin(what));
        // Ended out of order: the line keeps the order they were asked in.
        for (std::size_t i = tickets.size(); i-- > 0;) {
            if (c.asked[i].second != 3) outstanding.End(tickets[i], c.asked[i].second == 2);
        }
        EXPECT_EQ(outstanding.NotSent(), c.line);
        EXPECT_LE(outstanding.NotSent().size(), std::string("99 cloud writes were not sent: ").size() +
                                                    Outstanding::kMaxNamed + std::string("... and 99 more").size());
    }
}

// The grace's deadline is the limit: an operation that ends before it is through, however late; one still
// waiting at it is given up, and so is everything queued behind it, without reaching the backend. Each is
// named in the one error line, logged when the cloud goes.
TEST(CloudNotSent, WhatIsLeftAtTheDeadlineIsGivenUpUnsentAndNamedInOneLine) {
    for (const bool releasedInTime : {true, false}) {
        SCOPED_TRACE(releasedInTime ? "released before the deadline" : "still held at the deadline");
        ErrorLines errors;
        auto backend = std::make_shared<cloud::ScriptedBackend>();
        backend->Hold(true);
        OneOfEach started;
        {
            cloud::Kelvane kelvane({{}, backend});
            cloud::Kelvane::SetCurrent(&kelvane);
            started = OneOfEach::Start();
            if (releasedInTime) {
                std::thread shutdown([&kelvane] { kelvane.Shutdown(Clock::now() + kPatience); });
                backend->Hold(false);
                shutdown.join();
            } else {
                // The first operation is under way (held), the rest queued behind it.
                ASSERT_TRUE(WaitUntil([&] { return backend->HeldCount() == 1; }));
                kelvane.Shutdown(Clock::now());
            }
            ASSERT_TRUE(started.AllCompleted());
            EXPECT_EQ(kelvane.NotSent().empty(), releasedInTime) << kelvane.NotSent();
            EXPECT_EQ(errors.Count("were not sent"), 0) << "the line comes when the cloud goes";
        }
        const std::string line =
            "[Kelvane] 5 cloud writes were not sent: service check, sign-in, write "
            "users/quiet/lastLogin, transaction users/quiet/loginCount, read users/quiet/lastLogin";
        EXPECT_EQ(errors.Count("cloud write"), releasedInTime ? 0 : 1) << errors.All();
        for (const auto& [what, through] : started.Outcomes()) EXPECT_EQ(through, releasedInTime) << what;
        if (releasedInTime) {
            EXPECT_EQ(backend->WriteCount(), 2);
            continue;
        }
        EXPECT_EQ(errors.Count(line), 1) << errors.All();
        EXPECT_EQ(backend->WriteCount(), 0);
        EXPECT_NE(started.check.Exception().find("given up"), std::string::npos) << started.check.Exception();
        EXPECT_EQ(started.write.Exception(),
                  "[Kelvane] write users/quiet/lastLogin was not sent: the cloud shut down before its turn");
        EXPECT_EQ(started.read.Exception(),
                  "[Kelvane] read users/quiet/lastLogin was not sent: the cloud shut down before its turn");
    }
}

// Against a server that hangs, or stops answering after the sign-in, the shutdown does not wait for the
// HTTP client's own timeouts: the request under way is abandoned (its connection closed unanswered, its
// error the shutdown's, not a timeout) and each operation that did not get through is named. A server
// that answers leaves nothing to name.
TEST(CloudNotSent, AServerThatNeverAnswersHoldsUpNoShutdownAndEveryOperationLeftIsNamed) {
    struct Case {
        const char* name;
        QuietCouchServer::Says says;
        // The request the test waits to see under way before the shutdown; empty: none (all answered).
        const char* underWay;
        std::string line;
    };
    const Case cases[] = {
        {"a server that never answers", QuietCouchServer::Says::Nothing, "GET / ",
         "[Kelvane] 5 cloud writes were not sent: service check, sign-in, write users/quiet/lastLogin, "
         "transaction users/quiet/loginCount, read users/quiet/lastLogin"},
        {"a server that stops answering after the sign-in", QuietCouchServer::Says::StartUpOnly,
         "PUT /earflip/users%2Fquiet%2FlastLogin ",
         "[Kelvane] 3 cloud writes were not sent: write users/quiet/lastLogin, transaction users/quiet/loginCount, "
         "read users/quiet/lastLogin"},
        {"a server that answers", QuietCouchServer::Says::Everything, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuietCouchServer server(c.says);
        ASSERT_TRUE(server.ok());
        testsupport::TempFolder data("not-sent");
        ErrorLines errors;
        OneOfEach started;
        const std::string underWay = c.underWay;
        {
            cloud::Kelvane kelvane({data.path(), nullptr, server.databaseUrl()});
            cloud::Kelvane::SetCurrent(&kelvane);
            started = OneOfEach::Start();
            if (underWay.empty()) {
                ASSERT_TRUE(kelvane.WaitForIdle(Clock::now() + kPatience)) << errors.All();
                kelvane.Shutdown();
            } else {
                const auto seen = [&] {
                    for (const std::string& request : server.Requests()) {
                        if (request.rfind(underWay, 0) == 0) return true;
                    }
                    return false;
                };
                ASSERT_TRUE(server.WaitFor(seen, kPatience)) << underWay;
                // The grace has run out: what is left goes now.
                kelvane.Shutdown(Clock::now());
            }
            ASSERT_TRUE(started.AllCompleted());
        }
        if (c.line.empty()) {
            EXPECT_EQ(errors.lines.size(), 0u) << errors.All();
            for (const auto& [what, through] : started.Outcomes()) EXPECT_TRUE(through) << what;
            EXPECT_EQ(started.transaction.Result(), 1);
            EXPECT_EQ(server.AbandonedByClient(), 0);
            continue;
        }
        EXPECT_EQ(errors.Count(c.line), 1) << errors.All();
        EXPECT_EQ(errors.Count("cloud write"), 1) << errors.All();
        for (const auto& [what, through] : started.Outcomes()) {
            EXPECT_EQ(through, c.line.find(what) == std::string::npos) << what;
        }
        EXPECT_TRUE(server.WaitFor([&] { return server.AbandonedByClient() == 1; }, kPatience))
            << "the request under way is abandoned";
        const std::string abandoned =
            c.says == QuietCouchServer::Says::Nothing ? started.check.Exception() : started.write.Exception();
        EXPECT_EQ(abandoned.find("Timeout"), std::string::npos) << abandoned;
        EXPECT_EQ(errors.Count("Timeout"), 0) << errors.All();
        // Nothing behind it was sent.
        EXPECT_EQ(server.Requests().back().rfind(underWay, 0), 0u) << server.Requests().back();
    }
}

// The names in a line "N cloud writes were not sent: a, b, c" (none for an empty line).
std::set<std::string> NamesIn(const std::string& line) {
    std::set<std::string> names;
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos) return names;
    std::string rest = line.substr(colon + 2);
    for (std::size_t comma; (comma = rest.find(", ")) != std::string::npos; rest.erase(0, comma + 2)) {
        names.insert(rest.substr(0, comma));
    }
    names.insert(rest);
    return names;
}

// The embedded database's writes are local and quick: those queued at the end of a run all land within
// the grace, and nothing is named. With the grace already spent, each one is either written or named,
// never lost without a word.
TEST(CloudNotSent, EmbeddedWritesQueuedAtTheEndLandOrAreNamedNeverLostSilently) {
    for (const bool graceLeft : {true, false}) {
        SCOPED_TRACE(graceLeft ? "within the grace" : "the grace spent");
        testsupport::TempFolder data("not-sent-embedded");
        ErrorLines errors;
        std::vector<engine::Task<void>> writes;
        constexpr int kWrites = 12;
        std::string notSent;
        const auto clears = [] {
            return cloud::Database::DefaultInstance().RootReference().Child("users").Child("u").Child("clears");
        };
        {
            cloud::Kelvane kelvane({data.path(), nullptr});
            cloud::Kelvane::SetCurrent(&kelvane);
            for (int i = 0; i < kWrites; ++i) {
                writes.push_back(clears().Child("k" + std::to_string(i)).SetValueAsync(i));
            }
            if (graceLeft) {
                kelvane.Shutdown();
            } else {
                kelvane.Shutdown(Clock::now());
            }
            notSent = kelvane.NotSent();
        }
        const std::set<std::string> named = NamesIn(notSent);
        // What the next run reads.
        cloud::Kelvane next({data.path(), nullptr});
        cloud::Kelvane::SetCurrent(&next);
        const engine::Task<cloud::Value> kept = clears().GetValueAsync();
        ASSERT_TRUE(testsupport::Succeeds(kept));
        int landed = 0;
        for (int i = 0; i < kWrites; ++i) {
            const std::string key = "k" + std::to_string(i);
            SCOPED_TRACE(key);
            ASSERT_TRUE(writes[i].IsCompleted());
            const bool through = writes[i].IsCompletedSuccessfully();
            EXPECT_NE(through, named.count("write users/u/clears/" + key) == 1) << notSent;
            EXPECT_EQ(kept.Result().contains(key), through) << kept.Result().dump();
            landed += through ? 1 : 0;
        }
        EXPECT_EQ(named.size(), static_cast<std::size_t>(kWrites - landed)) << notSent;
        EXPECT_EQ(errors.Count("cloud write"), landed == kWrites ? 0 : 1) << errors.All();
        if (graceLeft) {
            EXPECT_EQ(landed, kWrites) << notSent;
        }
        if (landed < kWrites) {
            EXPECT_EQ(errors.Count("[Kelvane] " + notSent), 1) << errors.All();
        }
    }
}

}  // namespace
