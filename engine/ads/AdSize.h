#pragma once

namespace engine::ads {

/// A banner's size in screen pixels.
class AdSize {
public:
    /// Smallest and largest height the service gives an adaptive banner, in pixels.
    static constexpr int kMinAdaptiveHeight = 32;
    static constexpr int kMaxAdaptiveHeight = 150;

    constexpr AdSize() = default;
    constexpr AdSize(int width, int height) : width_(width), height_(height) {}

    /// The anchored adaptive banner for the current orientation at `width` pixels: that full width and
    /// the height the service chooses for it, an eighth of the width rounded to the nearest pixel (halves
    /// up) and kept within kMinAdaptiveHeight..kMaxAdaptiveHeight. A width below 1 gives a zero size.
    static AdSize AnchoredAdaptive(int width);

    constexpr int width() const { return width_; }
    constexpr int height() const { return height_; }
    constexpr bool operator==(const AdSize&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine::ads
