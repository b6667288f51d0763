#pragma once

#include "engine/cloud/Backend.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace engine::cloud {

/// A backend for tests, kept in memory and told what to do: fail the dependency check, the sign-in or
/// the writes, make transactions meet other writers, and hold completions until the test lets them go.
/// The script may be changed from the test's thread at any time; it applies to operations that reach the
/// backend afterwards. Time is a fixed clock the test sets.
class ScriptedBackend final : public Backend {
public:
    ScriptedBackend() = default;

    void SetDependencyStatus(DependencyStatus status);
    void SetUserId(std::string userId);
    /// Every later sign-in faults with `error`; empty lets them succeed again.
    void FailSignIn(std::string error);
    /// Every later write (set values and transaction commits) faults with `error`, writing nothing; empty
    /// lets them succeed again.
    void FailWrites(std::string error);
    /// Another writer changes the node just before each of the next `count` transaction commits: it
    /// writes `writer(value the node holds)` there, so the commit meets a changed node and the
    /// transaction reads again.
    void ConflictNextCommits(int count, std::function<Value(const Value& current)> writer);
    void SetServerTimeMs(std::int64_t timeMs);

    /// While holding, each operation that reaches the backend waits before it does anything, until
    /// ReleaseOne() lets the first waiting one go or Hold(false) lets all go. Operations run one at a
    /// time, so holding one holds every later one behind it.
    void Hold(bool hold);
    /// Lets one held operation (the next to arrive, when none waits yet) go.
    void ReleaseOne();
    /// How many operations wait now.
    int HeldCount() const;

    /// How many writes reached the tree (commits included), and the whole tree as it stands.
    int WriteCount() const;
    Value Tree() const;
    /// Puts a value straight into the tree, as another device would.
    void Seed(const Path& path, const Value& value);

    DependencyStatus CheckDependencies() override;
    bool SignInAnonymously(std::string& userId, std::string& error) override;
    std::int64_t ServerTimeMs() override;
    bool Read(const Path& path, Value& value, std::string& error) override;
    bool Write(const Path& path, const Value& value, std::string& error) override;
    Commit CompareAndWrite(const Path& path, const Value& expected, const Value& value, std::string& error) override;
    void Interrupt() override;

private:
    // Waits while held; false when the backend was interrupted meanwhile.
    bool Gate(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    DependencyStatus status_ = DependencyStatus::Available;
    std::string userId_ = "scripted-user";
    std::string signInError_;
    std::string writeError_;
    int conflicts_ = 0;
    std::function<Value(const Value&)> otherWriter_;
    std::int64_t timeMs_ = 1'700'000'000'000;
    bool holding_ = false;
    int released_ = 0;
    int held_ = 0;
    bool interrupted_ = false;
    int writes_ = 0;
    Value tree_ = Value::object();
};

}  // namespace engine::cloud
