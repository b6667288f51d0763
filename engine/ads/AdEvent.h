#pragma once

#include "engine/ads/AdCallback.h"
#include "engine/core/Object.h"

#include <functional>
#include <utility>
#include <vector>

namespace engine::ads {

/// One event of an ad (loaded, opened, closed ...) with its subscribers. The ad service raises it on
/// the main loop, when it delivers the event; subscribers whose owner is gone are skipped and dropped.
template <class... Args>
class AdEvent {
public:
    /// Calls `call` on each later raise while `owner` lives.
    void Subscribe(Object& owner, std::function<void(Args...)> call) {
        callbacks_.emplace_back(owner, std::move(call));
    }
    void Subscribe(AdCallback<Args...> callback) { callbacks_.push_back(std::move(callback)); }
    void Clear() { callbacks_.clear(); }
    /// Subscribers whose owner still lives.
    int LiveCount() const {
        int count = 0;
        for (const auto& callback : callbacks_) count += callback.IsLive() ? 1 : 0;
        return count;
    }

    /// Calls every live subscriber in the order they subscribed. A subscriber added meanwhile waits for
    /// the next raise.
    void Raise(Args... args) {
        std::erase_if(callbacks_, [](const AdCallback<Args...>& callback) { return !callback.IsLive(); });
        const std::vector<AdCallback<Args...>> now = callbacks_;
        for (const auto& callback : now) callback(args...);
    }

private:
    std::vector<AdCallback<Args...>> callbacks_;
};

}  // namespace engine::ads
