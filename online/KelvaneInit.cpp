#include "online/KelvaneInit.h"

#include "engine/cloud/Analytics.h"
#include "engine/cloud/Database.h"
#include "engine/cloud/DependencyStatus.h"
#include "engine/cloud/ServerValue.h"
#include "engine/cloud/Task.h"
#include "engine/cloud/User.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include "online/KelvaneUserStats.h"

namespace game {

namespace cloud = engine::cloud;

ENGINE_COMPONENT(KelvaneInit)

void KelvaneInit::Describe(engine::Fields<KelvaneInit>&) {}

std::optional<cloud::DatabaseReference> KelvaneInit::GetUserRoot() const {
    if (!isReady_) return std::nullopt;
    return _userRoot;
}

void KelvaneInit::Awake() {
    // A duplicate is destroyed here and never starts, so the sign-in runs once per launch.
    if (ClaimOrDestroyDuplicate(*this) != Claim::Registered) return;
    engine::DontDestroyOnLoad(gameObject());
}

void KelvaneInit::Start() { StartSequence(StartUp()); }

// The waits capture their task by reference: it lives in the sequence's frame, which outlives the wait.
// (A task captured by copy in a lambda inside the co_await expression lost its state early with g++ 12.)
engine::Sequence KelvaneInit::StartUp() {
    const engine::Task<cloud::DependencyStatus> check = cloud::App::CheckAndFixDependenciesAsync();
    co_await engine::WaitUntil([&check] { return check.IsCompleted(); });
    if (!check.IsCompletedSuccessfully()) {
        // The check itself did not run through (the cloud shut down first): offline, like a bad status.
        engine::Log::Error("Kelvane deps failed: " + check.Exception());
        co_return;
    }
    if (check.Result() != cloud::DependencyStatus::Available) {
        engine::Log::Error(std::string("Kelvane deps failed: ") + cloud::DependencyStatusName(check.Result()));
        co_return;
    }

    app = cloud::App::DefaultInstance();
    auth = cloud::Auth::DefaultInstance();
    cloud::Analytics::SetAnalyticsCollectionEnabled(true);
    engine::Log::Info("Kelvane initialized successfully.");

    const engine::Task<cloud::User> signIn = auth->SignInAnonymouslyAsync();
    co_await engine::WaitUntil([&signIn] { return signIn.IsCompleted(); });
    if (!signIn.IsCompletedSuccessfully()) {
        engine::Log::Error("Auth sign-in FAILED: " + signIn.Exception());
        co_return;
    }

    const std::string uid = signIn.Result().UserId();
    engine::Log::Info("Kelvane Auth UID: " + uid);
    userId_ = uid;
    _userRoot = cloud::Database::DefaultInstance().RootReference().Child("users").Child(uid);
    isReady_ = true;

    // From here callers may log their plays; the stamp and the count land whenever the cloud gets to them.
    const engine::Task<void> stamp = _userRoot.Child("lastLogin").SetValueAsync(cloud::ServerValue::Timestamp());
    co_await engine::WaitUntil([&stamp] { return stamp.IsCompleted(); });
    if (stamp.IsCompletedSuccessfully()) {
        engine::Log::Info("DB write OK");
    } else {
        engine::Log::Error("DB write FAILED: " + stamp.Exception());
    }

    const engine::Task<cloud::Value> count = KelvaneUserStats::IncrementLoginCountAsync(_userRoot);
    co_await engine::WaitUntil([&count] { return count.IsCompleted(); });
    if (!count.IsCompletedSuccessfully()) engine::Log::Error("IncrementLoginCount FAILED: " + count.Exception());
}

}  // namespace game
