/*
 * Keeps three on/off switches in the store. The setters write 1 or 0 straight to the Keepbox,
 * while the getters read through one watch per key, made on first use and kept until the program
 * ends. A setter does not touch the watch, so a new value reaches the getter only by way of the
 * store.
 */
#include "ui/ComfortSettings.h"

#include "engine/prefs/Keepbox.h"

#include "storage/StoredInt.h"

namespace game::ComfortSettings {
namespace {

// The rule shared by the three watches: which values are allowed, and the words that describe
// them.
StoredIntWatch::PlainRule Switch() {
    return {[](std::int32_t value) { return value == 0 || value == 1; }, "0 (off) or 1 (on)"};
}

StoredIntWatch& ReduceMotionWatch() {
    static StoredIntWatch watch(kReduceMotionKey, 0, "ComfortSettings", Switch());
    return watch;
}

StoredIntWatch& EggOutlineWatch() {
    static StoredIntWatch watch(kEggOutlineKey, 0, "ComfortSettings", Switch());
    return watch;
}

StoredIntWatch& ShowFrameRateWatch() {
    static StoredIntWatch watch(kShowFrameRateKey, 0, "ComfortSettings", Switch());
    return watch;
}

}  // namespace

bool ReduceMotion() { return ReduceMotionWatch().Get() == 1; }
void SetReduceMotion(bool on) { engine::Keepbox::Current().SetInt(kReduceMotionKey, on ? 1 : 0); }
bool EggOutline() { return EggOutlineWatch().Get() == 1; }
void SetEggOutline(bool on) { engine::Keepbox::Current().SetInt(kEggOutlineKey, on ? 1 : 0); }
bool ShowFrameRate() { return ShowFrameRateWatch().Get() == 1; }
void SetShowFrameRate(bool on) { engine::Keepbox::Current().SetInt(kShowFrameRateKey, on ? 1 : 0); }

}  // namespace game::ComfortSettings
