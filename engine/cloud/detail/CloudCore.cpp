#include "engine/cloud/detail/CloudCore.h"

namespace engine::cloud::detail {

CloudCore::CloudCore(BackendMaker makeBackend) : makeBackend_(std::move(makeBackend)) {}

CloudCore::~CloudCore() { Shutdown(); }

bool CloudCore::SetBackendMaker(BackendMaker makeBackend) {
    const std::lock_guard<std::mutex> lock(backendMutex_);
    if (backend_) return false;
    makeBackend_ = std::move(makeBackend);
    return true;
}

bool CloudCore::BackendMade() const {
    const std::lock_guard<std::mutex> lock(backendMutex_);
    return backend_ != nullptr;
}

std::shared_ptr<Backend> CloudCore::Made(bool evenAfterShutdown) {
    const std::lock_guard<std::mutex> lock(backendMutex_);
    if (!backend_ && (evenAfterShutdown || !shutDown_)) {
        backend_ = makeBackend_();
        makeBackend_ = nullptr;
    }
    return backend_;
}

void CloudCore::Shutdown() {
    std::call_once(shutdown_, [this] {
        // A cloud that was never asked for anything has no backend to stop, and makes none now.
        std::shared_ptr<Backend> backend;
        {
            const std::lock_guard<std::mutex> lock(backendMutex_);
            shutDown_ = true;
            backend = backend_;
        }
        if (backend) backend->Interrupt();
        worker_.Stop();
    });
}

}  // namespace engine::cloud::detail
