/*
 * Signs in on the worker and publishes the user id in a state shared with the core, where
 * CurrentUser reads it under the same mutex.
 */
#include "engine/cloud/Auth.h"

#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CloudCore.h"

#include <stdexcept>

namespace engine::cloud {

Auth Auth::DefaultInstance() { return Auth(Kelvane::Current().core()); }

Task<User> Auth::SignInAnonymouslyAsync() const {
    std::shared_ptr<detail::UserState> user = core_->user();
    return core_->Submit<User>("sign-in", [user](Backend& backend) {
        std::string userId;
        std::string error;
        if (!backend.SignInAnonymously(userId, error)) throw std::runtime_error(error);
        if (userId.empty()) throw std::runtime_error("[Kelvane] sign-in gave an empty user id");
        // Locked only after the backend has answered, so CurrentUser does not wait out a slow
        // sign-in; a failed one leaves the previous user in place.
        std::lock_guard lock(user->mutex);
        user->userId = userId;
        return User(userId);
    });
}

std::optional<User> Auth::CurrentUser() const {
    std::lock_guard lock(core_->user()->mutex);
    if (!core_->user()->userId) return std::nullopt;
    return User(*core_->user()->userId);
}

}  // namespace engine::cloud
