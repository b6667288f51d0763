#include "engine/platform/headless/SilentAudioDevice.h"

namespace engine::headless {

bool SilentAudioDevice::Open(int /*frequency*/, int /*channels*/, Fill /*fill*/, void* /*user*/,
                             std::string_view /*driver*/, std::string& /*error*/) {
    open_ = true;
    return true;
}

}  // namespace engine::headless
