#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace engine::cloud::detail {

/// What the cloud has been asked to do and has not done yet, in the order it was asked, and what of it
/// never got through because the cloud was shutting down. The one record the end of a run reads to say
/// which cloud writes were lost; shared by the cloud's core and the jobs on its worker. Thread-safe.
///
/// Each operation is named by its kind and, where it has one, its path ("write users/u/clears/k",
/// "transaction users/u/loginCount", "read users/u", "sign-in", "service check").
class Outstanding {
public:
    using Ticket = std::uint64_t;
    /// How long the list of names in NotSent() may grow before the rest is only counted.
    static constexpr std::size_t kMaxNamed = 480;

    /// An operation was asked for.
    Ticket Begin(std::string what);
    /// The operation has ended. `givenUp`: it did not get through because the cloud was giving up (it was
    /// never started, or it failed once the shutdown had begun); it is then kept for NotSent(). Otherwise
    /// it is forgotten: it succeeded, or it failed on its own and its caller saw why.
    void End(Ticket ticket, bool givenUp);
    /// From now on the cloud gives up what it is still asked to do.
    void GiveUp() { givingUp_.store(true); }
    bool givingUp() const { return givingUp_.load(); }
    /// What was asked for and did not get through (given up, or not ended at all), in the order asked,
    /// as one line: "2 cloud writes were not sent: write users/u/clears/k, sign-in". Names past kMaxNamed
    /// characters are counted ("... and 5 more"). Empty when there is none.
    std::string NotSent() const;

private:
    mutable std::mutex mutex_;
    Ticket next_ = 0;
    // Asked for and not ended, and ended without getting through: both are lost unless they end well.
    std::map<Ticket, std::string> open_;
    std::map<Ticket, std::string> givenUp_;
    std::atomic<bool> givingUp_{false};
};

}  // namespace engine::cloud::detail
