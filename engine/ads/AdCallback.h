#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"

#include <functional>
#include <utility>

namespace engine::ads {

/// A callback the ad service calls on the main loop, guarded by the object that asked for it: once
/// that object (usually the component) is destroyed, the callback does nothing, so an answer that
/// arrives after a scene change never reaches a dead listener. The call runs inside the engine's
/// exception boundary, naming the owner when it is a component.
template <class... Args>
class AdCallback {
public:
    /// An empty callback: calling it does nothing.
    AdCallback() = default;
    /// Runs `call` only while `owner` lives.
    AdCallback(Object& owner, std::function<void(Args...)> call)
        : owner_(&owner), guarded_(true), call_(std::move(call)) {}

    /// A callback that belongs to no object (for code outside scenes); it runs as long as it is held.
    static AdCallback Unguarded(std::function<void(Args...)> call) {
        AdCallback callback;
        callback.call_ = std::move(call);
        return callback;
    }

    /// True when calling it would run something: it holds a call and its owner (if any) lives.
    bool IsLive() const { return call_ && (!guarded_ || owner_.Get() != nullptr); }

    /// Calls it when live; false when it was empty or its owner is gone.
    bool operator()(Args... args) const {
        if (!IsLive()) return false;
        const auto* component = dynamic_cast<const Component*>(owner_.Get());
        Runtime::Guard(component, "an ad callback", [&] { call_(args...); });
        return true;
    }

private:
    Ref<Object> owner_;
    bool guarded_ = false;
    std::function<void(Args...)> call_;
};

}  // namespace engine::ads
