#include "engine/cloud/Database.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/core/Culture.h"
#include "engine/testing/World.h"

#include "online/KelvaneClearLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <iterator>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "tests/engine/cloud/CloudTestSupport.h"

using game::ClearRecord;
using game::FailRecord;
using game::KelvaneClearLogger;

namespace cloud = engine::cloud;

namespace {

// The wall clock as strftime writes it, independent of the engine's date formatting.
std::string Stamp(std::time_t when, bool utc) {
    std::tm parts{};
    if (utc) {
        gmtime_r(&when, &parts);
    } else {
        localtime_r(&when, &parts);
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Sets TZ for the test and puts back what was there.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

// Puts the culture of the process back after a test that changes it.
class CultureGuard {
public:
    CultureGuard() : saved_(engine::Culture::Current()) {}
    ~CultureGuard() { engine::Culture::SetCurrent(saved_); }

private:
    engine::CultureInfo saved_;
};

class PlayLogs : public ::testing::Test {
protected:
    PlayLogs() { world.UseCloudBackend(backend); }
    cloud::DatabaseReference User() const {
        return cloud::Database::DefaultInstance().RootReference().Child("users").Child("u1");
    }
    cloud::Value Logs(const char* kind) { return backend->Tree()["users"]["u1"][kind]; }

    std::shared_ptr<cloud::ScriptedBackend> backend = std::make_shared<cloud::ScriptedBackend>();
    engine::testing::World world;
    CultureGuard culture;
};

}  // namespace

TEST(PlayLogRecords, AreCompactJsonWithTheirMembersInFieldOrder) {
    ClearRecord clear;
    clear.ts = "2026-01-02 03:04:05";
    clear.difficulty = "Easy";
    clear.score = 1234;
    clear.distance = 12;
    EXPECT_EQ(clear.ToJson(), R"({"ts":"2026-01-02 03:04:05","difficulty":"Easy","score":1234,"distance":12})");
    clear.score = -5;
    clear.distance = 0;
    clear.difficulty = "Normal";
    EXPECT_EQ(clear.ToJson(), R"({"ts":"2026-01-02 03:04:05","difficulty":"Normal","score":-5,"distance":0})");

    FailRecord fail;
    fail.ts = "2026-12-31 23:59:59";
    fail.difficulty = "Normal";
    EXPECT_EQ(fail.ToJson(), R"({"ts":"2026-12-31 23:59:59","difficulty":"Normal"})");
}

TEST_F(PlayLogs, AClearGoesUnderANewKeyOfClearsWithTheDistanceTruncatedTowardZero) {
    struct Case {
        float distance;
        int logged;
    };
    const Case cases[] = {{12.9f, 12}, {0.4f, 0}, {0.0f, 0}, {-0.4f, 0}, {-2.7f, -2}, {100.0f, 100}};
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogClearAsync(User(), c.distance, "Normal", 700)));
        ++count;
        const cloud::Value clears = Logs("clears");
        ASSERT_EQ(clears.size(), static_cast<std::size_t>(count));
        // Push keys sort in the order they were made: the last one is this record.
        const cloud::Value& record = clears.back();
        EXPECT_EQ(record["distance"], c.logged);
        EXPECT_EQ(record["score"], 700);
        EXPECT_EQ(record["difficulty"], "Normal");
        EXPECT_EQ(record.size(), 4u);
    }
}

TEST_F(PlayLogs, TwoPlaysInARowGiveTwoChildrenWithDifferentKeysAndNothingIsOverwritten) {
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogClearAsync(User(), 30.0f, "Easy", 10)));
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogClearAsync(User(), 20.0f, "Normal", 20)));
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogFailuresAsync(User(), "Easy")));
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogFailuresAsync(User(), "Normal")));

    const cloud::Value clears = Logs("clears");
    ASSERT_EQ(clears.size(), 2u);
    auto first = clears.begin();
    auto second = std::next(first);
    EXPECT_NE(first.key(), second.key());
    EXPECT_EQ(first.key().size(), 20u);
    EXPECT_EQ((*first)["score"], 10);
    EXPECT_EQ((*second)["score"], 20);

    const cloud::Value failures = Logs("failures");
    ASSERT_EQ(failures.size(), 2u);
    std::string difficulties;
    for (const auto& [key, record] : failures.items()) {
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record.size(), 2u) << record.dump();
        EXPECT_TRUE(record["ts"].is_string());
        difficulties += record["difficulty"].get<std::string>() + " ";
    }
    EXPECT_EQ(difficulties, "Easy Normal ");
}

TEST_F(PlayLogs, AFailedWriteFaultsWithTheBackendsTextAndLeavesNoRecord) {
    backend->FailWrites("quota exceeded");
    const engine::Task<void> clear = KelvaneClearLogger::LogClearAsync(User(), 1.0f, "Easy", 1);
    const engine::Task<void> fail = KelvaneClearLogger::LogFailuresAsync(User(), "Easy");
    clear.Wait();
    fail.Wait();
    EXPECT_TRUE(clear.IsFaulted());
    EXPECT_EQ(clear.Exception(), "quota exceeded");
    EXPECT_TRUE(fail.IsFaulted());
    EXPECT_EQ(backend->Tree(), cloud::Value::object());
}

// Tokyo is nine hours east of UTC, so its wall clock always shows another hour than UTC does.
TEST_F(PlayLogs, TheTimeStampIsUtcAlsoInAZoneEastOfUtc) {
    TimeZone tokyo("JST-9");
    engine::Culture::SetCurrent(engine::Culture::Invariant());
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogClearAsync(User(), 5.0f, "Easy", 1)));
    ASSERT_TRUE(testsupport::Succeeds(KelvaneClearLogger::LogFailuresAsync(User(), "Easy")));
    const std::time_t after = std::time(nullptr);
    ASSERT_NE(Stamp(before, true), Stamp(before, false)) << "the zone did not take";

    for (const char* kind : {"clears", "failures"}) {
        SCOPED_TRACE(kind);
        const std::string ts = Logs(kind).begin().value()["ts"].get<std::string>();
        EXPECT_TRUE(ts == Stamp(before, true) || ts == Stamp(after, true)) << ts << " vs UTC " << Stamp(before, true);
        EXPECT_NE(ts, Stamp(before, false));
        EXPECT_NE(ts, Stamp(after, false));
    }
}

TEST_F(PlayLogs, TheTimeStampUsesTheCulturesTimeSeparatorAndKeepsItsDashes) {
    engine::CultureInfo dotted = engine::Culture::Invariant();
    dotted.name = "dotted";
    dotted.timeSeparator = ".";
    dotted.dateSeparator = ".";
    engine::Culture::SetCurrent(dotted);
    const std::string ts = KelvaneClearLogger::TimeStampNow();
    EXPECT_TRUE(std::regex_match(ts, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}\.\d{2}\.\d{2})"))) << ts;

    engine::Culture::SetCurrent(engine::Culture::Invariant());
    EXPECT_TRUE(
        std::regex_match(KelvaneClearLogger::TimeStampNow(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));
}
