/*
 * Reads and sets one shared flag in the current Kelvane's core, which both calls look up anew each
 * time.
 */
#include "engine/cloud/Analytics.h"

#include "engine/cloud/Kelvane.h"
#include "engine/cloud/detail/CloudCore.h"

namespace engine::cloud {

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    Kelvane::Current().core()->analyticsEnabled().store(enabled);
}

bool Analytics::IsAnalyticsCollectionEnabled() { return Kelvane::Current().core()->analyticsEnabled().load(); }

}  // namespace engine::cloud
