#pragma once

namespace game {

/// The player's comfort switches, each kept in the store as a plain int entry (1 on, 0 off; off when
/// never set) and read through a watch, so that asking every frame reads nothing while the store stands
/// still. An entry that is neither 0 nor 1 is reported once, counts as off and is stored as 0.
///
/// - Reduce motion: no camera shake is seen (`SteadyView`), the boss succession does not zoom the camera
///   out and in, and the screen does not flash white (the win's flash, the new record's flash). Everything
///   else of a play stays exactly as it is: the same waits, the same random numbers drawn, the camera
///   shaking underneath as ever, so the same seed plays the same play.
/// - Marked-egg outline: a marked egg also gets a dark outline (`Egg::markOutline`), so the mark does
///   not rest on its colour alone.
/// - Show frame rate: the frame-rate readout (`DebugFrameRateUI`, see `FrameRateSwitch`) is on show.
namespace ComfortSettings {

inline constexpr const char* kReduceMotionKey = "reduceMotion";
inline constexpr const char* kEggOutlineKey = "markedEggOutline";
inline constexpr const char* kShowFrameRateKey = "showFrameRate";

bool ReduceMotion();
void SetReduceMotion(bool on);
bool EggOutline();
void SetEggOutline(bool on);
bool ShowFrameRate();
void SetShowFrameRate(bool on);

}  // namespace ComfortSettings

}  // namespace game
