#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

namespace game {

/// The player's two volumes, music and sound effects, each 0 to 100 % in steps of 10 (100 when never
/// set), kept in the store as plain int entries beside "muted" and applied to the mixer's two buses
/// (`engine::Mixer::Bus`).
///
/// The start-up scene carries one, which lives for the whole run: its `Awake` applies the stored volumes
/// before any scene starts a sound, and each frame after it applies a change of the store (a panel's
/// slider, another store installed) through a watch that reads nothing while the store stands still. A
/// stored entry that is no int, or no multiple of 10 from 0 to 100, is reported once, counts as 100 and
/// is stored as such.
class SoundSettings : public engine::Component {
public:
    static constexpr const char* kMusicVolumeKey = "musicVolume";
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";
    static constexpr int kStep = 10;
    static constexpr int kMaxPercent = 100;

    /// The stored volumes in percent.
    static int MusicVolume();
    static int EffectsVolume();
    /// Stores a volume (rounded to the nearest step, clamped to 0 .. 100) and applies it at once; a
    /// volume that is already so writes nothing.
    static void SetMusicVolume(int percent);
    static void SetEffectsVolume(int percent);
    /// Sets the mixer's buses to the stored volumes.
    static void Apply();

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<SoundSettings>& fields);
};

}  // namespace game
