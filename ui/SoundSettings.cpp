/*
 * Keeps the two stored volumes and the mixer's two buses in agreement. Reads go through one watch
 * per volume; writes are snapped to a step, stored if needed and applied at once. Awake and each
 * Update call the same Apply, so a change made elsewhere in the store reaches the mixer without a
 * call from whoever made it.
 */
#include "ui/SoundSettings.h"

#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "storage/StoredInt.h"

namespace game {

ENGINE_COMPONENT(SoundSettings)

namespace {

bool IsVolume(std::int32_t percent) {
    return percent >= 0 && percent <= SoundSettings::kMaxPercent && percent % SoundSettings::kStep == 0;
}

StoredIntWatch::PlainRule VolumeRule() { return {IsVolume, "a multiple of 10 from 0 to 100"}; }

// Built on first use and then shared by all callers, so the watch keeps its state between frames.
StoredIntWatch& MusicWatch() {
    static StoredIntWatch watch(SoundSettings::kMusicVolumeKey, SoundSettings::kMaxPercent, "SoundSettings",
                                VolumeRule());
    return watch;
}

StoredIntWatch& EffectsWatch() {
    static StoredIntWatch watch(SoundSettings::kEffectsVolumeKey, SoundSettings::kMaxPercent, "SoundSettings",
                                VolumeRule());
    return watch;
}

// Clamps first, then adds half a step and lets integer division cut off the rest: 74 gives 79 / 10
// * 10 = 70, 75 gives 80, and -3 gives 0.
int ToStep(int percent) {
    const int clamped = percent < 0 ? 0 : (percent > SoundSettings::kMaxPercent ? SoundSettings::kMaxPercent : percent);
    return (clamped + SoundSettings::kStep / 2) / SoundSettings::kStep * SoundSettings::kStep;
}

void Store(const char* key, StoredIntWatch& watch, int percent) {
    const int volume = ToStep(percent);
    // A missing key reads as 100, so the key test is what gets a deliberate choice of 100 written
    // the first time.
    if (watch.Get() != volume || !engine::Keepbox::Current().HasKey(key))
        engine::Keepbox::Current().SetInt(key, volume);
    SoundSettings::Apply();
}

// The casts avoid integer division, which would turn 70 / 100 into 0 instead of 0.7.
float Gain(int percent) { return static_cast<float>(percent) / static_cast<float>(SoundSettings::kMaxPercent); }

}  // namespace

void SoundSettings::Describe(engine::Fields<SoundSettings>& /*fields*/) {}

int SoundSettings::MusicVolume() { return MusicWatch().Get(); }
int SoundSettings::EffectsVolume() { return EffectsWatch().Get(); }

void SoundSettings::SetMusicVolume(int percent) { Store(kMusicVolumeKey, MusicWatch(), percent); }
void SoundSettings::SetEffectsVolume(int percent) { Store(kEffectsVolumeKey, EffectsWatch(), percent); }

void SoundSettings::Apply() {
    engine::Mixer& mixer = engine::Mixer::Current();
    const float music = Gain(MusicVolume());
    const float effects = Gain(EffectsVolume());
    // The buses take the device's lock: set only what moved.
    if (mixer.busVolume(engine::Mixer::Bus::Music) != music) mixer.SetBusVolume(engine::Mixer::Bus::Music, music);
    if (mixer.busVolume(engine::Mixer::Bus::Effects) != effects)
        mixer.SetBusVolume(engine::Mixer::Bus::Effects, effects);
}

void SoundSettings::Awake() {
    engine::DontDestroyOnLoad(gameObject());
    Apply();
}

void SoundSettings::Update() { Apply(); }

}  // namespace game
