#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

template <class T>
class TaskSource;

/// The outcome of an asynchronous cloud operation, shared between the operation (which completes it
/// once, on the cloud's worker thread) and whoever started it (which polls it, usually once per frame
/// from a sequence). Nothing is called back: the game sees the completion only by looking.
///
/// Thread-safe. Copies share one state. A default-constructed task belongs to no operation: it never
/// completes, and Wait() returns at once for it.
template <class T>
class Task {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    Task() = default;

    /// A task already completed with `value` (or, for Task<void>, with nothing).
    static Task FromResult(Stored value = {}) {
        Task task = MakePending();
        task.Succeed(std::move(value));
        return task;
    }
    /// A task already faulted with `error`.
    static Task FromException(std::string error) {
        Task task = MakePending();
        task.Fail(Outcome::Faulted, std::move(error));
        return task;
    }

    /// True once the operation has ended, whether it succeeded, faulted or was cancelled.
    bool IsCompleted() const { return state_ && state_->outcome.load() != Outcome::Pending; }
    bool IsCompletedSuccessfully() const { return state_ && state_->outcome.load() == Outcome::Succeeded; }
    /// Ended with an error; Exception() says which.
    bool IsFaulted() const { return state_ && state_->outcome.load() == Outcome::Faulted; }
    /// Ended without running, because the cloud shut down first; Exception() says so.
    bool IsCanceled() const { return state_ && state_->outcome.load() == Outcome::Canceled; }
    /// The error's full text, one line, when faulted or cancelled; empty otherwise.
    std::string Exception() const {
        if (!IsCompleted()) return {};
        return state_->error;
    }
    /// The value the operation completed with. Calling it before a successful completion is a
    /// programmer error and throws std::logic_error.
    const Stored& Result() const {
        if (!IsCompletedSuccessfully()) throw std::logic_error("Task::Result() called on a task that did not succeed");
        return *state_->value;
    }

    /// Blocks the calling thread until the task has completed. For shutdown and tests; the game polls.
    void Wait() const {
        if (!state_) return;
        std::unique_lock lock(state_->mutex);
        state_->completed.wait(lock, [this] { return state_->outcome.load() != Outcome::Pending; });
    }

private:
    friend class TaskSource<T>;
    enum class Outcome { Pending, Succeeded, Faulted, Canceled };
    struct State {
        std::mutex mutex;
        std::condition_variable completed;
        std::atomic<Outcome> outcome{Outcome::Pending};
        // Written once, before `outcome` leaves Pending, and never again: readable without the lock after.
        std::optional<Stored> value;
        std::string error;
    };

    static Task MakePending() {
        Task task;
        task.state_ = std::make_shared<State>();
        return task;
    }

    // The first completion wins; later ones are ignored.
    void Succeed(Stored value) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->outcome.load() != Outcome::Pending) return;
            state_->value.emplace(std::move(value));
            state_->outcome.store(Outcome::Succeeded);
        }
        state_->completed.notify_all();
    }
    void Fail(Outcome outcome, std::string error) const {
        {
            std::lock_guard lock(state_->mutex);
            if (state_->outcome.load() != Outcome::Pending) return;
            state_->error = std::move(error);
            state_->outcome.store(outcome);
        }
        state_->completed.notify_all();
    }

    std::shared_ptr<State> state_;
};

/// The completing side of a Task: made with a pending task, completed once from any thread.
template <class T>
class TaskSource {
public:
    using Stored = typename Task<T>::Stored;

    TaskSource() : task_(Task<T>::MakePending()) {}

    const Task<T>& task() const { return task_; }
    void SetResult(Stored value = {}) const { task_.Succeed(std::move(value)); }
    void SetException(std::string error) const { task_.Fail(Task<T>::Outcome::Faulted, std::move(error)); }
    void SetCanceled(std::string why) const { task_.Fail(Task<T>::Outcome::Canceled, std::move(why)); }

private:
    Task<T> task_;
};

}  // namespace engine
