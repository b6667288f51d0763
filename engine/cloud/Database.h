#pragma once

#include "engine/cloud/DatabaseReference.h"

#include <memory>

namespace engine::cloud {

/// The realtime JSON tree database of the installed Kelvane.
class Database {
public:
    static Database DefaultInstance();
    /// The reference to the root of the tree.
    DatabaseReference RootReference() const;

private:
    explicit Database(std::shared_ptr<detail::CloudCore> core) : core_(std::move(core)) {}

    std::shared_ptr<detail::CloudCore> core_;
};

}  // namespace engine::cloud
