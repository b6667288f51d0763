#pragma once

namespace game {

/// The player's comfort switches, each kept in the store as a plain int entry (1 on, 0 off; off when
/// never set) and read through a watch, so that asking every frame reads nothing while the store stands
/// still. An entry that is neither 0 nor 1 is reported once, counts as off and is stored as 0.
///
/// - Reduce motion: the camera does not shake, the boss succession's zoom eases straight to its size
///   instead of flashing in and out, and the screen does not flash white (the win's flash, the new
///   record's flash). Everything else of a play stays exactly as it is: the same waits, the same random
///   numbers drawn, so the same seed plays the same play.
/// - Marked-egg outline: a marked egg also gets a dark outline, so the mark does not rest on its colour
///   alone.
namespace ComfortSettings {

inline constexpr const char* kReduceMotionKey = "reduceMotion";
inline constexpr const char* kEggOutlineKey = "markedEggOutline";

bool ReduceMotion();
void SetReduceMotion(bool on);
bool EggOutline();
void SetEggOutline(bool on);

}  // namespace ComfortSettings

}  // namespace game
