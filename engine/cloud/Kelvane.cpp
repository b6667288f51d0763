#include "engine/cloud/Kelvane.h"

#include "engine/cloud/detail/CloudCore.h"
#include "engine/cloud/detail/CouchBackend.h"
#include "engine/cloud/detail/EmbeddedBackend.h"

namespace engine::cloud {
namespace {

Kelvane*& Installed() {
    static Kelvane* installed = nullptr;
    return installed;
}

// The one place that decides where the data goes.
std::shared_ptr<Backend> MakeBackend(const KelvaneOptions& options) {
    if (options.backend) return options.backend;
    if (!options.serverUrl.empty()) return std::make_shared<detail::CouchBackend>(options.serverUrl, options.dataDir);
    return std::make_shared<detail::EmbeddedBackend>(options.dataDir);
}

}  // namespace

Kelvane::Kelvane(KelvaneOptions options) : core_(std::make_shared<detail::CloudCore>(MakeBackend(options))) {}

Kelvane::~Kelvane() {
    if (Installed() == this) Installed() = nullptr;
    core_->Shutdown();
}

void Kelvane::WaitForIdle() { core_->WaitForIdle(); }

Backend& Kelvane::backend() { return core_->backend(); }

Kelvane& Kelvane::Current() {
    Kelvane* installed = Installed();
    if (installed) return *installed;
    static Kelvane fallback;
    return fallback;
}

void Kelvane::SetCurrent(Kelvane* kelvane) { Installed() = kelvane; }

}  // namespace engine::cloud
