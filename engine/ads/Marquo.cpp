#include "engine/ads/Marquo.h"

#include "engine/ads/AdService.h"
#include "engine/core/Screen.h"

namespace engine::ads {

void Marquo::Initialize(AdCallback<const InitializationStatus&> done) {
    AdService::Current().Initialize(std::move(done));
}

// The screens we run on have no cut-outs: the safe area is the whole width.
int Marquo::GetSafeAreaWidth() { return Screen::width(); }

}  // namespace engine::ads
