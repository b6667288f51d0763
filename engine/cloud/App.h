#pragma once

#include "engine/cloud/DependencyStatus.h"
#include "engine/cloud/Task.h"

#include <memory>
#include <string>

namespace engine::cloud {

namespace detail {
class CloudCore;
}

/// The cloud application: the entry point whose check says whether the rest may be used.
class App {
public:
    /// Checks that the backend can be used (and fixes what it can); completes with the status, which is
    /// DependencyStatus::Available when it can. Runs on the worker like every operation.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    /// The application of the installed Kelvane.
    static App DefaultInstance();

    const std::string& Name() const { return name_; }

private:
    App(std::shared_ptr<detail::CloudCore> core, std::string name) : core_(std::move(core)), name_(std::move(name)) {}

    std::shared_ptr<detail::CloudCore> core_;
    std::string name_;
};

}  // namespace engine::cloud
