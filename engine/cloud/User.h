#pragma once

#include <string>
#include <utility>

namespace engine::cloud {

/// A signed-in user.
class User {
public:
    explicit User(std::string userId) : userId_(std::move(userId)) {}
    /// Never empty; the same for every sign-in with the same data.
    const std::string& UserId() const { return userId_; }
    bool IsAnonymous() const { return true; }

private:
    std::string userId_;
};

}  // namespace engine::cloud
