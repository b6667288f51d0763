#include "engine/cloud/App.h"

#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CloudCore.h"

namespace engine::cloud {

Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    return Kelvane::Current().core()->Submit<DependencyStatus>(
        [](Backend& backend) { return backend.CheckDependencies(); });
}

App App::DefaultInstance() { return App(Kelvane::Current().core(), "[DEFAULT]"); }

}  // namespace engine::cloud
