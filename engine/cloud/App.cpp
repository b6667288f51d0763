#include "engine/cloud/App.h"

#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CloudCore.h"

#include <stdexcept>

namespace engine::cloud {

Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    const std::shared_ptr<detail::CloudCore>& core = Kelvane::Current().core();
    return core->Submit<DependencyStatus>("service check", [outstanding = core->outstanding()](Backend& backend) {
        const DependencyStatus status = backend.CheckDependencies();
        // A check cut short by the shutdown says nothing of the service: it did not get through.
        if (status != DependencyStatus::Available && outstanding->givingUp()) {
            throw std::runtime_error("[Kelvane] the service check was given up: the cloud shut down");
        }
        return status;
    });
}

App App::DefaultInstance() { return App(Kelvane::Current().core(), "[DEFAULT]"); }

}  // namespace engine::cloud
