#include "engine/ads/AdSize.h"

#include <algorithm>

namespace engine::ads {

AdSize AdSize::AnchoredAdaptive(int width) {
    if (width < 1) return {};
    // Proportional to the width so that a phone held upright gets a strip of a familiar shape; the
    // bounds keep it tappable on small screens and modest on tablets.
    const int height = std::clamp((width + 4) / 8, kMinAdaptiveHeight, kMaxAdaptiveHeight);
    return {width, height};
}

}  // namespace engine::ads
