/*
 * Checks how a stored usage counter is raised by one: first the bare step on a single value, then
 * the same step run as a transaction against a scripted cloud. The first test hands values
 * straight to KelvaneUserStats::Increment and compares the outcome with CountFault. The other two
 * install a ScriptedBackend in a World, seed a node, let the returned task succeed and then read
 * the backend's tree and the world's log. Each of them installs the backend before taking the user
 * reference from the default database instance.
 */
#include "engine/cloud/Database.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/testing/World.h"

#include "online/KelvaneUserStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "tests/engine/cloud/CloudTestSupport.h"

using game::KelvaneUserStats;

namespace cloud = engine::cloud;

// Each limit with a case on either side: what counts on, what saturates, and what is no count and starts
// the count again at 1 (the only values CountFault names).
TEST(KelvaneUserStats, ACountGoesOnByOneSaturatesAtTheLimitAndWhatIsNoCountStartsAgainAtOne) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::optional<cloud::Value> current;
        // Expected count after one increment, 64 bits wide for the cases past the 32-bit limit.
        std::int64_t next;
        // True where the current value is no count, so that CountFault must return a text. Absent
        // and null also give 1, but without a fault.
        bool repaired;
    };
    // Floats are rounded first and judged afterwards: 2.9999999 becomes 3 and gives 4, -0.4
    // becomes 0 and gives 1, while -0.6 becomes -1 and is a fault. The largest float below 2^63 is
    // 2^63 - 1024, and its successor ending in 785 has no exact double, so the 1 must be added in
    // integer arithmetic.
    const Case cases[] = {
        {"absent", std::nullopt, 1, false},
        {"null", cloud::Value(nullptr), 1, false},
        {"zero", cloud::Value(0), 1, false},
        {"minus one", cloud::Value(-1), 1, true},
        {"an integer", cloud::Value(41), 42, false},
        {"the 32-bit limit", cloud::Value(2147483647), 2147483648, false},
        {"past 32 bits", cloud::Value(std::int64_t{5'000'000'000}), 5'000'000'001, false},
        {"unsigned", cloud::Value(std::uint64_t{7}), 8, false},
        {"one below the 64-bit limit", cloud::Value(kMax - 1), kMax, false},
        {"the 64-bit limit saturates", cloud::Value(kMax), kMax, false},
        {"the 64-bit limit, unsigned", cloud::Value(static_cast<std::uint64_t>(kMax)), kMax, false},
        {"one past the 64-bit limit", cloud::Value(static_cast<std::uint64_t>(kMax) + 1), 1, true},
        {"the largest unsigned", cloud::Value(std::numeric_limits<std::uint64_t>::max()), 1, true},
        {"a whole float", cloud::Value(4.0), 5, false},
        {"a float just under a whole number", cloud::Value(2.9999999), 4, false},
        {"a float just over a whole number", cloud::Value(3.0000001), 4, false},
        {"a float that rounds to zero", cloud::Value(-0.4), 1, false},
        {"a float that rounds to minus one", cloud::Value(-0.6), 1, true},
        {"the largest float below 2^63", cloud::Value(9223372036854774784.0), 9223372036854774785, false},
        {"2^63 as a float", cloud::Value(9223372036854775808.0), 1, true},
        {"1e308", cloud::Value(1e308), 1, true},
        {"-9.3e18", cloud::Value(-9.3e18), 1, true},
        {"a text", cloud::Value("7"), 1, true},
        {"true", cloud::Value(true), 1, true},
        {"an object", cloud::Value::object({{"n", 1}}), 1, true},
        {"an array", cloud::Value::array({1}), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cloud::TransactionResult result = KelvaneUserStats::Increment(c.current);
        ASSERT_TRUE(result.IsSuccess());
        EXPECT_EQ(result.value(), c.next);
        // The sum must also be held as an integer: 4.0 has to become 5, not 5.0.
        EXPECT_TRUE(result.value().is_number_integer()) << result.value().dump();
        // CountFault and Increment have to agree: a fault text where a bad value restarted the
        // count, none where it went on, saturated or began from nothing.
        EXPECT_EQ(!KelvaneUserStats::CountFault(c.current).empty(), c.repaired)
            << KelvaneUserStats::CountFault(c.current);
    }
}

// A counter that is no count (a text, 1e308, a negative number) is repaired at the next start with one
// error line naming it and what it held, and counts on from there without another line.
TEST(KelvaneUserStats, ACounterThatIsNoCountIsRepairedAtTheNextCountWithOneLineNamingIt) {
    struct Case {
        cloud::Value stored;
        const char* shown;
    };
    const Case cases[] = {{cloud::Value("many"), "held \"many\", which is a JSON string, not a count"},
                          {cloud::Value(1e308), "held 1e+308, which is not a count from 0 to"},
                          {cloud::Value(-1), "held -1, which is not a count from 0 to"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        // A fresh backend and world for each case, so the log counts below start from nothing.
        auto backend = std::make_shared<cloud::ScriptedBackend>();
        engine::testing::World world;
        world.UseCloudBackend(backend);
        backend->Seed({"users", "u1", "loginCount"}, c.stored);
        const cloud::DatabaseReference user =
            cloud::Database::DefaultInstance().RootReference().Child("users").Child("u1");
        const engine::Task<cloud::Value> repaired = KelvaneUserStats::IncrementLoginCountAsync(user);
        ASSERT_TRUE(testsupport::Succeeds(repaired));
        EXPECT_EQ(repaired.Result(), 1);
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, "[Kelvane] users/u1/loginCount "), 1) << world.LogText();
        EXPECT_TRUE(world.HasLog(engine::LogLevel::Error, c.shown)) << world.LogText();
        EXPECT_TRUE(world.HasLog(engine::LogLevel::Error, "the count starts again at 1")) << world.LogText();
        // The second count starts from the repaired 1, which shows that the repair was committed
        // and not just reported.
        const engine::Task<cloud::Value> next = KelvaneUserStats::IncrementLoginCountAsync(user);
        ASSERT_TRUE(testsupport::Succeeds(next));
        EXPECT_EQ(next.Result(), 2);
        EXPECT_EQ(backend->Tree()["users"]["u1"]["loginCount"], 2);
        // Still one error line in total, since counting on from 1 finds nothing to repair.
        EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, ""), 1) << world.LogText();
    }
}

TEST(KelvaneUserStats, EachCounterIsItsOwnChildOfTheUserNodeAndCountsOnFromWhatIsThere) {
    auto backend = std::make_shared<cloud::ScriptedBackend>();
    engine::testing::World world;
    world.UseCloudBackend(backend);
    // Seeded as the float 2.0 while loginCount is absent: the first gives 3 and then 4, the second
    // starts at 1.
    backend->Seed({"users", "u1", "XButtonClickCount"}, 2.0);
    const cloud::DatabaseReference user = cloud::Database::DefaultInstance().RootReference().Child("users").Child("u1");

    const engine::Task<cloud::Value> login = KelvaneUserStats::IncrementLoginCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(login));
    EXPECT_EQ(login.Result(), 1);
    const engine::Task<cloud::Value> press = KelvaneUserStats::XButtonClickCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(press));
    EXPECT_EQ(press.Result(), 3);
    ASSERT_TRUE(testsupport::Succeeds(KelvaneUserStats::XButtonClickCountAsync(user)));
    // Comparing the whole tree also shows that neither counter wrote to the other's node or
    // anywhere else.
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"users", {{"u1", {{"XButtonClickCount", 4}, {"loginCount", 1}}}}}}));

    // Another device counts between this one's read and its commit: both counts land.
    backend->ConflictNextCommits(1, [](const cloud::Value& current) { return cloud::Value(current.get<int>() + 1); });
    const engine::Task<cloud::Value> raced = KelvaneUserStats::IncrementLoginCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(raced));
    // The other device's commit turned the stored 1 into 2, so the step has to run again on 2 and
    // give 3. Keeping the first result would store 2 and lose a count.
    EXPECT_EQ(raced.Result(), 3);

    // A press counted while another device left the node as no count: the repair waits for the commit.
    backend->Seed({"users", "u1", "XButtonClickCount"}, "many");
    // The conflicting write replaces one bad text with another, so the step meets a bad value on
    // both runs.
    backend->ConflictNextCommits(1, [](const cloud::Value&) { return cloud::Value("still many"); });
    const engine::Task<cloud::Value> repaired = KelvaneUserStats::XButtonClickCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(repaired));
    EXPECT_EQ(repaired.Result(), 1);
    EXPECT_EQ(backend->Tree()["users"]["u1"]["XButtonClickCount"], 1);
    // One line although two bad values were met: logging from within the step would add a line for
    // the discarded run.
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Error, "[Kelvane] users/u1/XButtonClickCount held "), 1)
        << world.LogText();
}
