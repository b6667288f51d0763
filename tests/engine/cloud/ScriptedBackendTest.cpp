/*
 * Drives the public cloud calls against a scripted backend and checks both the tasks they return
 * and the data left behind. A test first scripts the backend (an error, a conflict, a hold), then
 * starts operations through the default instances, waits for their tasks, and reads the backend's
 * tree and write count to see what really landed. The fixture connects that backend to a test
 * world. The last two tests do without the fixture, because they need to end a cloud or a world
 * halfway through.
 */
#include "engine/cloud/Analytics.h"
#include "engine/cloud/App.h"
#include "engine/cloud/Auth.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/Kelvane.h"
#include "engine/cloud/ScriptedBackend.h"
#include "engine/cloud/ServerValue.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/cloud/CloudTestSupport.h"

namespace {

namespace cloud = engine::cloud;
using testsupport::Succeeds;

class ScriptedCloud : public ::testing::Test {
protected:
    // The backend is declared before the world, so it exists by the time this body hands it over.
    // The test keeps its own shared pointer to script failures and inspect the tree while the
    // world uses the same object.
    ScriptedCloud() { world.UseCloudBackend(backend); }

    cloud::DatabaseReference Root() { return cloud::Database::DefaultInstance().RootReference(); }

    std::shared_ptr<cloud::ScriptedBackend> backend = std::make_shared<cloud::ScriptedBackend>();
    engine::testing::World world;
};

TEST_F(ScriptedCloud, DependencyCheckCompletesWithTheScriptedStatusAndEveryStatusHasItsOwnName) {
    engine::Task<cloud::DependencyStatus> ok = cloud::App::CheckAndFixDependenciesAsync();
    ASSERT_TRUE(Succeeds(ok));
    EXPECT_EQ(ok.Result(), cloud::DependencyStatus::Available);
    EXPECT_EQ(static_cast<int>(ok.Result()), 0);

    backend->SetDependencyStatus(cloud::DependencyStatus::UnavailableMissing);
    engine::Task<cloud::DependencyStatus> missing = cloud::App::CheckAndFixDependenciesAsync();
    ASSERT_TRUE(Succeeds(missing));
    EXPECT_EQ(missing.Result(), cloud::DependencyStatus::UnavailableMissing);
    EXPECT_STREQ(cloud::DependencyStatusName(missing.Result()), "UnavailableMissing");

    std::set<std::string> names;
    // The set drops repeated names, so two statuses sharing one would leave fewer than the eight
    // expected below. A new status in this range changes that count and needs a name other than
    // the "Unknown" fallback.
    for (int status = 0; status <= static_cast<int>(cloud::DependencyStatus::UnavailableOther); ++status) {
        names.insert(cloud::DependencyStatusName(static_cast<cloud::DependencyStatus>(status)));
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_EQ(names.count("Unknown"), 0u);
    EXPECT_STREQ(cloud::DependencyStatusName(static_cast<cloud::DependencyStatus>(99)), "Unknown");
}

TEST_F(ScriptedCloud, SignInFailsWithTheScriptedErrorAndLeavesNoCurrentUser) {
    backend->FailSignIn("network unreachable");
    engine::Task<cloud::User> failed = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
    failed.Wait();
    EXPECT_TRUE(failed.IsCompleted());
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(failed.Exception(), "network unreachable");
    // A faulted task has no value to give: asking for its result throws, so callers must look at
    // the task's state first.
    EXPECT_THROW(failed.Result(), std::logic_error);
    EXPECT_FALSE(cloud::Auth::DefaultInstance().CurrentUser().has_value());

    backend->FailSignIn("");
    backend->SetUserId("u1");
    engine::Task<cloud::User> signedIn = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
    ASSERT_TRUE(Succeeds(signedIn));
    EXPECT_EQ(signedIn.Result().UserId(), "u1");
    EXPECT_EQ(cloud::Auth::DefaultInstance().CurrentUser()->UserId(), "u1");
}

TEST_F(ScriptedCloud, AnalyticsCollectionIsOffUntilSwitchedOn) {
    EXPECT_FALSE(cloud::Analytics::IsAnalyticsCollectionEnabled());
    cloud::Analytics::SetAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(cloud::Analytics::IsAnalyticsCollectionEnabled());
}

TEST_F(ScriptedCloud, ServerTimestampIsReplacedByTheServerTimeWhereverItStands) {
    backend->SetServerTimeMs(1'234'567'890'123);
    cloud::DatabaseReference user = Root().Child("users").Child("u1");
    ASSERT_TRUE(Succeeds(user.Child("lastLogin").SetValueAsync(cloud::ServerValue::Timestamp())));
    ASSERT_TRUE(Succeeds(user.Child("nested").SetValueAsync(
        {{"at", cloud::ServerValue::Timestamp()}, {"list", {cloud::ServerValue::Timestamp()}}})));
    // Raw JSON spells the placeholder out as an object with the key ".sv", and it must be replaced
    // just as the value made by Timestamp() is.
    ASSERT_TRUE(Succeeds(user.Child("raw").SetRawJsonValueAsync(R"({"at":{".sv":"timestamp"}})")));
    const cloud::Value expected = {{"lastLogin", 1'234'567'890'123},
                                   {"nested", {{"at", 1'234'567'890'123}, {"list", {1'234'567'890'123}}}},
                                   {"raw", {{"at", 1'234'567'890'123}}}};
    EXPECT_EQ(backend->Tree()["users"]["u1"], expected);
    // JSON equality treats 5 and 5.0 as equal, so the comparison above would accept a
    // floating-point timestamp; the stored type needs its own check.
    EXPECT_TRUE(backend->Tree()["users"]["u1"]["lastLogin"].is_number_integer());
}

TEST_F(ScriptedCloud, FailedWritesFaultWithTheScriptedErrorAndChangeNothing) {
    ASSERT_TRUE(Succeeds(Root().Child("count").SetValueAsync(3)));
    backend->FailWrites("disk quota exceeded");
    const engine::Task<void> set = Root().Child("count").SetValueAsync(4);
    // Both operations are started before either is waited for, so the failure has to reach a plain
    // write and a transaction alike. The transaction's function would return 4 from the stored 3,
    // yet the node must stay at 3.
    const engine::Task<cloud::Value> transaction = Root().Child("count").RunTransaction([](const auto& current) {
        return cloud::TransactionResult::Success(current.value_or(0).template get<int>() + 1);
    });
    set.Wait();
    transaction.Wait();
    EXPECT_TRUE(set.IsFaulted());
    EXPECT_EQ(set.Exception(), "disk quota exceeded");
    EXPECT_TRUE(transaction.IsFaulted());
    EXPECT_EQ(transaction.Exception(), "disk quota exceeded");
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"count", 3}}));
    // Only the first write, made before the failure was scripted, is counted; failed ones do not
    // add to the count.
    EXPECT_EQ(backend->WriteCount(), 1);
}

TEST_F(ScriptedCloud, TransactionOfAnAbsentNodeGetsNoneAndWritesWhatItReturns) {
    std::vector<std::optional<cloud::Value>> seen;
    engine::Task<cloud::Value> task =
        Root()
            .Child("users")
            .Child("u1")
            .Child("loginCount")
            .RunTransaction([&seen](const std::optional<cloud::Value>& current) {
                seen.push_back(current);
                return cloud::TransactionResult::Success(current ? current->get<std::int64_t>() + 1 : 1);
            });
    ASSERT_TRUE(Succeeds(task));
    ASSERT_EQ(seen.size(), 1u);
    // An absent node reaches the function as an empty optional, not as a JSON null, so the
    // function must choose its own starting value; here it returns 1.
    EXPECT_FALSE(seen[0].has_value());
    EXPECT_EQ(task.Result(), 1);
    EXPECT_EQ(backend->Tree()["users"]["u1"]["loginCount"], 1);
}

TEST_F(ScriptedCloud, TransactionThatMeetsAnotherWriterIsCalledAgainWithTheNewValue) {
    // Another device adds 100 each time before this one commits, twice.
    backend->ConflictNextCommits(2, [](const cloud::Value& current) {
        return cloud::Value(current.is_null() ? 100 : current.get<int>() + 100);
    });
    std::vector<std::optional<cloud::Value>> seen;
    // The first call sees no value and offers 1, but the other writer has put 100 there. The
    // second sees 100 and offers 101, but the node has become 200. The third sees 200 and its 201
    // is committed. The function can therefore run several times and must work from the value it
    // is given.
    engine::Task<cloud::Value> task = Root().Child("n").RunTransaction([&seen](const std::optional<cloud::Value>& v) {
        seen.push_back(v);
        return cloud::TransactionResult::Success(v ? v->get<int>() + 1 : 1);
    });
    ASSERT_TRUE(Succeeds(task));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].has_value());
    EXPECT_EQ(seen[1], cloud::Value(100));
    EXPECT_EQ(seen[2], cloud::Value(200));
    EXPECT_EQ(task.Result(), 201);
    EXPECT_EQ(backend->Tree()["n"], 201);
}

TEST_F(ScriptedCloud, TransactionGivesUpWhenTheNodeKeepsChanging) {
    // There are as many conflicts as permitted tries, so every try finds the node changed and none
    // commits. The 25 calls and the final 2500 below are written as plain numbers, so a change to
    // kMaxTransactionTries must be carried over to them.
    backend->ConflictNextCommits(cloud::DatabaseReference::kMaxTransactionTries, [](const cloud::Value& current) {
        return cloud::Value(current.is_null() ? 100 : current.get<int>() + 100);
    });
    int calls = 0;
    engine::Task<cloud::Value> task = Root().Child("n").RunTransaction([&calls](const std::optional<cloud::Value>& v) {
        ++calls;
        return cloud::TransactionResult::Success(v ? v->get<int>() + 1 : 1);
    });
    task.Wait();
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_NE(task.Exception().find("gave up"), std::string::npos) << task.Exception();
    EXPECT_EQ(calls, 25);
    // Only the other writer's values landed: 25 times 100.
    EXPECT_EQ(backend->Tree()["n"], 2500);
}

TEST_F(ScriptedCloud, AbortedOrUnwritableTransactionFaultsAndLeavesTheNode) {
    // Seeding puts the value in the tree without adding to the write count, which is why the count
    // can still be 0 at the end.
    backend->Seed({"n"}, 7);
    engine::Task<cloud::Value> aborted =
        Root().Child("n").RunTransaction([](const auto&) { return cloud::TransactionResult::Abort(); });
    // The function succeeds here, but the value it returns has a key with a dot in it. That is
    // refused before anything is written, and the error quotes the key.
    engine::Task<cloud::Value> badKey = Root().Child("n").RunTransaction([](const auto&) {
        return cloud::TransactionResult::Success({{"a.b", 1}});
    });
    aborted.Wait();
    badKey.Wait();
    EXPECT_TRUE(aborted.IsFaulted());
    EXPECT_NE(aborted.Exception().find("aborted"), std::string::npos) << aborted.Exception();
    EXPECT_TRUE(badKey.IsFaulted());
    EXPECT_NE(badKey.Exception().find("\"a.b\""), std::string::npos) << badKey.Exception();
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"n", 7}}));
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST_F(ScriptedCloud, HeldCompletionsWaitAcrossFramesUntilReleasedInOrder) {
    backend->Hold(true);
    const engine::Task<void> first = Root().Child("a").SetValueAsync(1);
    const engine::Task<void> second = Root().Child("b").SetValueAsync(2);
    // Running frames does not release a held operation. Until it is released it has neither
    // completed nor touched the tree, and its error text is empty.
    world.Step(30);
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_EQ(first.Exception(), "");
    EXPECT_EQ(backend->WriteCount(), 0);

    // One release lets exactly one operation through while the hold stays on, so the second write
    // keeps waiting and the tree has only "a".
    backend->ReleaseOne();
    first.Wait();
    world.Step();
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"a", 1}}));

    backend->Hold(false);
    ASSERT_TRUE(Succeeds(second));
    EXPECT_EQ(backend->Tree(), (cloud::Value{{"a", 1}, {"b", 2}}));
}

// The tasks and the reference are declared outside the inner block so that they outlive the cloud.
// When the block ends, the cloud is destroyed with one write held in the backend and another
// behind it; both must end as faulted instead of blocking the destructor.
TEST(CloudShutdown, HeldOperationsGiveUpAndLaterOnesAreCancelledWithoutAHang) {
    auto backend = std::make_shared<cloud::ScriptedBackend>();
    backend->Hold(true);
    cloud::DatabaseReference kept;
    engine::Task<void> held;
    engine::Task<void> queued;
    {
        cloud::Kelvane kelvane({{}, backend});
        cloud::Kelvane::SetCurrent(&kelvane);
        kept = cloud::Database::DefaultInstance().RootReference().Child("a");
        held = kept.SetValueAsync(1);
        queued = kept.SetValueAsync(2);
    }
    EXPECT_TRUE(held.IsFaulted());
    EXPECT_NE(held.Exception().find("shut down"), std::string::npos) << held.Exception();
    EXPECT_TRUE(queued.IsFaulted());
    // A reference kept past the cloud's end can still be called. Its write comes back already
    // completed and cancelled, not faulted, so code waiting on it is not left hanging.
    const engine::Task<void> late = kept.SetValueAsync(3);
    EXPECT_TRUE(late.IsCanceled());
    EXPECT_TRUE(late.IsCompleted());
    EXPECT_EQ(backend->WriteCount(), 0);
}

TEST(CloudWorld, EveryWorldHasAnEmptyCloudOfItsOwn) {
    {
        engine::testing::World world;
        cloud::DatabaseReference root = cloud::Database::DefaultInstance().RootReference();
        ASSERT_TRUE(Succeeds(root.Child("x").SetValueAsync(1)));
        engine::Task<cloud::User> user = cloud::Auth::DefaultInstance().SignInAnonymouslyAsync();
        ASSERT_TRUE(Succeeds(user));
        EXPECT_FALSE(user.Result().UserId().empty());
    }
    // The first world is gone by now, and the value written to "x" went with it. Reading an absent
    // node succeeds with a JSON null; it is not an error.
    engine::testing::World next;
    engine::Task<cloud::Value> read = cloud::Database::DefaultInstance().RootReference().Child("x").GetValueAsync();
    ASSERT_TRUE(Succeeds(read));
    EXPECT_TRUE(read.Result().is_null());
}

}  // namespace
