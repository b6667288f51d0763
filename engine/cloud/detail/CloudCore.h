#pragma once

#include "engine/cloud/Backend.h"
#include "engine/cloud/Task.h"
#include "engine/cloud/detail/Outstanding.h"
#include "engine/cloud/detail/PushKeys.h"
#include "engine/cloud/detail/Worker.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine::cloud::detail {

/// The signed-in user, written by the worker when a sign-in succeeds and read by the game.
struct UserState {
    std::mutex mutex;
    std::optional<std::string> userId;
};

/// What one running cloud is made of: its backend, the worker that talks to it, the push-key maker, the
/// analytics switch and the signed-in user. Shared by every handle and reference made from it, so that
/// those stay safe to use after the cloud has shut down (their tasks are then cancelled).
///
/// The backend is made when it is first needed (the first operation submitted, or backend()), so that
/// the game may still say where its data goes between start-up and its first request.
class CloudCore {
public:
    using BackendMaker = std::function<std::shared_ptr<Backend>()>;

    /// `makeBackend` is called at most once, on the thread that first needs the backend; it must not
    /// return nullptr.
    explicit CloudCore(BackendMaker makeBackend);
    /// Shutdown().
    ~CloudCore();
    CloudCore(const CloudCore&) = delete;
    CloudCore& operator=(const CloudCore&) = delete;

    /// How long Shutdown() lets what was asked for finish when it names no deadline.
    static constexpr std::chrono::milliseconds kShutdownGrace{2000};

    /// Runs `work` on the worker after everything submitted before it. Its return value completes the
    /// task; an exception it throws faults the task with the exception's text. `what` names the operation
    /// (its kind and path) in the line about what was not sent (Outstanding). Jobs hold the backend and
    /// never the core, so the core is never released on its own worker.
    template <class T>
    Task<T> Submit(std::string what, std::function<typename Task<T>::Stored(Backend&)> work) {
        TaskSource<T> source;
        const Outstanding::Ticket ticket = outstanding_->Begin(what);
        // After shutdown no backend is made just to cancel the task.
        std::shared_ptr<Backend> backend = Made(false);
        const bool posted = backend && worker_.Post([source, backend, work = std::move(work),
                                                     outstanding = outstanding_, ticket, what = std::move(what)] {
            // Once the cloud gives up, what has not started yet is not started at all.
            if (outstanding->givingUp()) {
                source.SetException("[Kelvane] " + what + " was not sent: the cloud shut down before its turn");
                outstanding->End(ticket, true);
                return;
            }
            bool givenUp = false;
            try {
                source.SetResult(work(*backend));
            } catch (const std::exception& error) {
                givenUp = outstanding->givingUp();
                source.SetException(error.what());
            } catch (...) {
                // A transaction's update function is the caller's code and may throw anything.
                givenUp = outstanding->givingUp();
                source.SetException("[Kelvane] the operation threw something that is not a std::exception");
            }
            outstanding->End(ticket, givenUp);
        });
        if (!posted) {
            source.SetCanceled("[Kelvane] the cloud has shut down");
            outstanding_->End(ticket, true);
        }
        return source.task();
    }

    /// Lets what was asked for finish until `deadline`, then gives up the rest: the backend is told to
    /// abandon what it waits for (Backend::Interrupt), what has not started fails without being sent, and
    /// the worker stops. Later calls do nothing; later operations are cancelled. Main thread.
    void Shutdown(std::chrono::steady_clock::time_point deadline);
    void Shutdown() { Shutdown(std::chrono::steady_clock::now() + kShutdownGrace); }
    void WaitForIdle() { worker_.WaitForIdle(); }
    bool WaitForIdle(std::chrono::milliseconds limit) { return worker_.WaitForIdle(limit); }
    /// The same, giving up at `deadline` (at once when it has passed).
    bool WaitForIdle(std::chrono::steady_clock::time_point deadline);
    /// What was asked of this cloud and did not get through, as one line (Outstanding::NotSent); complete
    /// once Shutdown() has returned.
    std::string NotSent() const { return outstanding_->NotSent(); }

    /// Replaces how the backend will be made. False, and nothing changes, once it has been made.
    bool SetBackendMaker(BackendMaker makeBackend);
    /// Whether the backend has been made (something asked the cloud for it).
    bool BackendMade() const;
    Backend& backend() { return *Made(true); }
    PushKeys& pushKeys() { return pushKeys_; }
    /// What was asked for and is not done; a job may hold it to tell whether the cloud is giving up.
    const std::shared_ptr<Outstanding>& outstanding() const { return outstanding_; }
    const std::shared_ptr<UserState>& user() const { return user_; }
    std::atomic<bool>& analyticsEnabled() { return analyticsEnabled_; }

private:
    // The backend, made now if it is not yet; nullptr when it is not and the cloud has shut down, unless
    // `evenAfterShutdown`.
    std::shared_ptr<Backend> Made(bool evenAfterShutdown);

    mutable std::mutex backendMutex_;
    bool shutDown_ = false;
    BackendMaker makeBackend_;
    std::shared_ptr<Backend> backend_;
    std::shared_ptr<UserState> user_ = std::make_shared<UserState>();
    PushKeys pushKeys_;
    std::atomic<bool> analyticsEnabled_{false};
    std::shared_ptr<Outstanding> outstanding_ = std::make_shared<Outstanding>();
    std::once_flag shutdown_;
    // Last: the worker thread starts when the core is complete and is joined before anything goes.
    Worker worker_;
};

}  // namespace engine::cloud::detail
