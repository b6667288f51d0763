/*
 * Answers cloud operations from an in-memory tree and scripted settings, all guarded by one mutex.
 * Gate() is where an operation can be held; it reads the settings after passing, so a change made
 * while it waits still applies to it. Setters that can free a waiting operation notify the
 * condition variable after unlocking.
 */
#include "engine/cloud/ScriptedBackend.h"

#include "engine/cloud/detail/Tree.h"

namespace engine::cloud {
namespace {

constexpr const char* kInterrupted = "[Kelvane] the operation was given up: the cloud shut down";

}  // namespace

void ScriptedBackend::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void ScriptedBackend::SetUserId(std::string userId) {
    std::lock_guard lock(mutex_);
    userId_ = std::move(userId);
}

void ScriptedBackend::FailSignIn(std::string error) {
    std::lock_guard lock(mutex_);
    signInError_ = std::move(error);
}

void ScriptedBackend::FailWrites(std::string error) {
    std::lock_guard lock(mutex_);
    writeError_ = std::move(error);
}

void ScriptedBackend::ConflictNextCommits(int count, std::function<Value(const Value& current)> writer) {
    std::lock_guard lock(mutex_);
    conflicts_ = count;
    otherWriter_ = std::move(writer);
}

void ScriptedBackend::SetServerTimeMs(std::int64_t timeMs) {
    std::lock_guard lock(mutex_);
    timeMs_ = timeMs;
}

void ScriptedBackend::Hold(bool hold) {
    {
        std::lock_guard lock(mutex_);
        holding_ = hold;
        // Drops unused releases, so that they cannot let operations through a later hold.
        if (!hold) released_ = 0;
    }
    changed_.notify_all();
}

void ScriptedBackend::ReleaseOne() {
    {
        std::lock_guard lock(mutex_);
        // A count, not just a wake-up: a release given before any operation arrives is kept for
        // the next one.
        ++released_;
    }
    changed_.notify_all();
}

int ScriptedBackend::HeldCount() const {
    std::lock_guard lock(mutex_);
    return held_;
}

int ScriptedBackend::WriteCount() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

Value ScriptedBackend::Tree() const {
    std::lock_guard lock(mutex_);
    return tree_;
}

void ScriptedBackend::Seed(const Path& path, const Value& value) {
    std::lock_guard lock(mutex_);
    detail::Put(tree_, path, value);
}

void ScriptedBackend::Interrupt() {
    {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
    }
    changed_.notify_all();
}

// The caller holds the lock. Waiting gives it up, so the test can change the script meanwhile, and
// takes it back before returning.
bool ScriptedBackend::Gate(std::unique_lock<std::mutex>& lock) {
    if (!holding_) return true;
    ++held_;
    changed_.wait(lock, [this] { return !holding_ || released_ > 0 || interrupted_; });
    --held_;
    // Interruption wins over a release that came at the same time.
    if (interrupted_) return false;
    // Uses up one release only if the hold still stands. After Hold(false) the count is 0, and
    // taking one would leave -1, which would swallow the next ReleaseOne().
    if (holding_) --released_;
    return true;
}

DependencyStatus ScriptedBackend::CheckDependencies() {
    std::unique_lock lock(mutex_);
    if (!Gate(lock)) return DependencyStatus::UnavailableOther;
    return status_;
}

bool ScriptedBackend::SignInAnonymously(std::string& userId, std::string& error) {
    std::unique_lock lock(mutex_);
    if (!Gate(lock)) {
        error = kInterrupted;
        return false;
    }
    if (!signInError_.empty()) {
        error = signInError_;
        return false;
    }
    userId = userId_;
    return true;
}

std::int64_t ScriptedBackend::ServerTimeMs() {
    std::lock_guard lock(mutex_);
    return timeMs_;
}

bool ScriptedBackend::Read(const Path& path, Value& value, std::string& error) {
    std::unique_lock lock(mutex_);
    if (!Gate(lock)) {
        error = kInterrupted;
        return false;
    }
    value = detail::Get(tree_, path);
    return true;
}

bool ScriptedBackend::Write(const Path& path, const Value& value, std::string& error) {
    std::unique_lock lock(mutex_);
    if (!Gate(lock)) {
        error = kInterrupted;
        return false;
    }
    if (!writeError_.empty()) {
        error = writeError_;
        return false;
    }
    detail::Put(tree_, path, value);
    ++writes_;
    return true;
}

Backend::Commit ScriptedBackend::CompareAndWrite(const Path& path, const Value& expected, const Value& value,
                                                 std::string& error) {
    std::unique_lock lock(mutex_);
    if (!writeError_.empty()) {
        error = writeError_;
        return Commit::Failed;
    }
    // Comes after the write error, so a commit that fails by script uses up no conflict. With a
    // count of 2, two commits meet the other writer and the third finds the node untouched by it.
    if (conflicts_ > 0) {
        --conflicts_;
        detail::Put(tree_, path, otherWriter_(detail::Get(tree_, path)));
    }
    // Comparison and write happen under the same lock, so no Seed() can slip between them. If the
    // other writer returned the value it was given, the comparison still matches and the commit
    // goes through.
    if (detail::Get(tree_, path) != expected) return Commit::Conflict;
    detail::Put(tree_, path, value);
    ++writes_;
    return Commit::Written;
}

}  // namespace engine::cloud
