#pragma once

#include "engine/cloud/Task.h"
#include "engine/core/System.h"

#include <cstddef>
#include <string>
#include <vector>

namespace engine::cloud {

/// Logs how cloud writes ended, for starters that may not live to see it: a play sends its record as it
/// ends, and the scene that sent it may be gone (the results move on to the title) before the answer
/// comes. Each watched write gets its line in the first frame after it completes, whatever scene is
/// loaded then. A write still unanswered when the runtime goes gets no line here: the cloud names every
/// operation that did not get through in its own one line when it shuts down (Kelvane::NotSent).
class OutcomeLog : public System {
public:
    ~OutcomeLog() override;

    /// Logs `succeeded` as information when `write` succeeds, else `failed` followed by its error.
    void Watch(Task<void> write, std::string succeeded, std::string failed);
    /// Writes not answered yet.
    std::size_t pending() const { return watched_.size(); }

    void BeginFrame(float /*unscaledDeltaTime*/) override { Report(); }

private:
    struct Watched {
        Task<void> write;
        std::string succeeded;
        std::string failed;
    };
    /// Logs every completed write and forgets it.
    void Report();

    std::vector<Watched> watched_;
};

}  // namespace engine::cloud
