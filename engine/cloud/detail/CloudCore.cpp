#include "engine/cloud/detail/CloudCore.h"

namespace engine::cloud::detail {

CloudCore::CloudCore(std::shared_ptr<Backend> backend) : backend_(std::move(backend)) {}

CloudCore::~CloudCore() { Shutdown(); }

void CloudCore::Shutdown() {
    std::call_once(shutdown_, [this] {
        backend_->Interrupt();
        worker_.Stop();
    });
}

}  // namespace engine::cloud::detail
