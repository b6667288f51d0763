/*
 * Holds the single event list that all probes' callbacks append to.
 */
#include "tests/common/Probe.h"

namespace testsupport {

std::vector<std::string>& ProbeEvents() {
    static std::vector<std::string> events;
    return events;
}

}  // namespace testsupport

using testsupport::Probe;
ENGINE_COMPONENT(Probe)
