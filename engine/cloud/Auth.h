#pragma once

#include "engine/cloud/Task.h"
#include "engine/cloud/User.h"

#include <memory>
#include <optional>

namespace engine::cloud {

namespace detail {
class CloudCore;
}

/// The sign-in service of the installed Kelvane.
class Auth {
public:
    static Auth DefaultInstance();

    /// Signs in without credentials; completes with the user (a non-empty id, the same for the same
    /// data folder), or faults with the reason.
    Task<User> SignInAnonymouslyAsync() const;
    /// The user of the last successful sign-in, none before it.
    std::optional<User> CurrentUser() const;

private:
    explicit Auth(std::shared_ptr<detail::CloudCore> core) : core_(std::move(core)) {}

    std::shared_ptr<detail::CloudCore> core_;
};

}  // namespace engine::cloud
