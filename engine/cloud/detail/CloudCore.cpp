#include "engine/cloud/detail/CloudCore.h"

#include <algorithm>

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

bool CloudCore::WaitForIdle(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return worker_.WaitForIdle(std::max(left, std::chrono::milliseconds(0)));
}

void CloudCore::Shutdown(std::chrono::steady_clock::time_point deadline) {
    std::call_once(shutdown_, [this, deadline] {
        // A cloud that was never asked for anything has no backend to stop, and makes none now.
        std::shared_ptr<Backend> backend;
        {
            const std::lock_guard<std::mutex> lock(backendMutex_);
            backend = backend_;
        }
        if (backend) WaitForIdle(deadline);
        {
            const std::lock_guard<std::mutex> lock(backendMutex_);
            shutDown_ = true;
            backend = backend_;
        }
        // What is left is given up: the jobs still queued end at once, the running one as soon as the
        // backend lets go of what it waits for.
        outstanding_->GiveUp();
        if (backend) backend->Interrupt();
        worker_.Stop();
    });
}

}  // namespace engine::cloud::detail
