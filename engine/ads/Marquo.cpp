#include "engine/ads/Marquo.h"

#include "engine/ads/AdService.h"
#include "engine/core/Screen.h"

namespace engine::ads {

void Marquo::Initialize(AdCallback<const InitializationStatus&> done) {
    AdService::Current().Initialize(std::move(done));
}

// The screens we run on have no cut-outs: the safe area is the whole width.
int Marquo::GetSafeAreaWidth() { return Screen::width(); }

void Marquo::SetAdLabel(const std::string& label) { AdService::Current().backend().SetLabel(label); }

const std::string& Marquo::AdLabel() { return AdService::Current().backend().label(); }

}  // namespace engine::ads
