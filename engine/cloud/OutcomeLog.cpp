/*
 * Keeps started writes together with the two lines that may describe their end. Report(), run
 * every frame and on destruction, logs the fitting line once and drops the entry.
 */
#include "engine/cloud/OutcomeLog.h"

#include "engine/core/Log.h"

#include <utility>

namespace engine::cloud {

OutcomeLog::~OutcomeLog() { Report(); }

void OutcomeLog::Watch(Task<void> write, std::string succeeded, std::string failed) {
    watched_.push_back({std::move(write), std::move(succeeded), std::move(failed)});
}

void OutcomeLog::Report() {
    std::erase_if(watched_, [](const Watched& watched) {
        if (!watched.write.IsCompleted()) return false;
        if (watched.write.IsCompletedSuccessfully()) {
            Log::Info(watched.succeeded);
        } else {
            // A cancelled write lands here too, with its reason.
            Log::Error(watched.failed + watched.write.Exception());
        }
        return true;
    });
}

}  // namespace engine::cloud
