#pragma once

#include <cstdint>
#include <string>

namespace engine::ads {

/// Names one ad (an interstitial or a banner) inside the ad service; 0 names none.
using AdId = std::uint64_t;

/// What an ad load asks for. Marquo serves no targeting, so every request is empty; it exists so that
/// loads read the same whatever the backend.
struct AdRequest {};

/// Why a load or a show failed. `message` is the service's own text, meant for log lines.
struct AdError {
    int code = 0;
    std::string message;

    const std::string& ToString() const { return message; }
};

/// Codes of the errors the service itself reports (backends may add their own above 100).
namespace AdErrorCode {
inline constexpr int kNoUnitId = 1;
inline constexpr int kNoFill = 2;
inline constexpr int kNotLoaded = 3;
inline constexpr int kAlreadyShown = 4;
inline constexpr int kAnotherAdShowing = 5;
inline constexpr int kInternal = 6;
}  // namespace AdErrorCode

/// How initialisation ended; `text` is the service's description of it, for log lines.
struct InitializationStatus {
    bool ready = false;
    std::string text;

    const std::string& ToString() const { return text; }
};

/// The word that marks an ad on screen until the game asks for another (`Marquo::SetAdLabel`).
inline constexpr const char* kDefaultAdLabel = "広告";

/// The predefined places of a banner on the screen. Top and Bottom centre it horizontally, Center
/// centres it both ways; the corners put it against both of their edges.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

}  // namespace engine::ads
