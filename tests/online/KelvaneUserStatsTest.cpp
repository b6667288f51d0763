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

TEST(KelvaneUserStats, TheCountGoesFromNoneToOneAndFromAnyNumberToItsIntegerPlusOne) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* what;
        std::optional<cloud::Value> current;
        std::int64_t next;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 1},
        {"null", cloud::Value(nullptr), 1},
        {"zero", cloud::Value(0), 1},
        {"an integer", cloud::Value(41), 42},
        {"past 32 bits", cloud::Value(std::int64_t{5'000'000'000}), 5'000'000'001},
        {"unsigned", cloud::Value(std::uint64_t{7}), 8},
        {"negative", cloud::Value(-3), -2},
        {"a whole float", cloud::Value(4.0), 5},
        {"a float just under a whole number", cloud::Value(2.9999999), 4},
        {"a float just over a whole number", cloud::Value(3.0000001), 4},
        {"one below the 64-bit limit", cloud::Value(kMax - 1), kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cloud::TransactionResult result = KelvaneUserStats::Increment(c.current);
        ASSERT_TRUE(result.IsSuccess());
        EXPECT_EQ(result.value(), c.next);
        EXPECT_TRUE(result.value().is_number_integer()) << result.value().dump();
    }
}

TEST(KelvaneUserStats, AValueWithNoIntegerSuccessorAbortsAndLeavesTheNode) {
    const cloud::Value refused[] = {
        cloud::Value("7"),
        cloud::Value(true),
        cloud::Value::object({{"n", 1}}),
        cloud::Value::array({1}),
        cloud::Value(std::numeric_limits<std::int64_t>::max()),
        cloud::Value(std::numeric_limits<std::uint64_t>::max()),
        cloud::Value(9.3e18),
        cloud::Value(-9.3e18),
    };
    for (const cloud::Value& value : refused) {
        SCOPED_TRACE(value.dump());
        EXPECT_FALSE(KelvaneUserStats::Increment(value).IsSuccess());
    }
}

TEST(KelvaneUserStats, EachCounterIsItsOwnChildOfTheUserNodeAndCountsOnFromWhatIsThere) {
    auto backend = std::make_shared<cloud::ScriptedBackend>();
    engine::testing::World world;
    world.UseCloudBackend(backend);
    backend->Seed({"users", "u1", "XButtonClickCount"}, 2.0);
    const cloud::DatabaseReference user = cloud::Database::DefaultInstance().RootReference().Child("users").Child("u1");

    const engine::Task<cloud::Value> login = KelvaneUserStats::IncrementLoginCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(login));
    EXPECT_EQ(login.Result(), 1);
    const engine::Task<cloud::Value> press = KelvaneUserStats::XButtonClickCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(press));
    EXPECT_EQ(press.Result(), 3);
    ASSERT_TRUE(testsupport::Succeeds(KelvaneUserStats::XButtonClickCountAsync(user)));
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"users", {{"u1", {{"XButtonClickCount", 4}, {"loginCount", 1}}}}}}));

    // Another device counts between this one's read and its commit: both counts land.
    backend->ConflictNextCommits(1, [](const cloud::Value& current) { return cloud::Value(current.get<int>() + 1); });
    const engine::Task<cloud::Value> raced = KelvaneUserStats::IncrementLoginCountAsync(user);
    ASSERT_TRUE(testsupport::Succeeds(raced));
    EXPECT_EQ(raced.Result(), 3);

    backend->Seed({"users", "u1", "loginCount"}, "many");
    const engine::Task<cloud::Value> refused = KelvaneUserStats::IncrementLoginCountAsync(user);
    refused.Wait();
    EXPECT_TRUE(refused.IsFaulted());
    EXPECT_EQ(backend->Tree()["users"]["u1"]["loginCount"], "many");
}
