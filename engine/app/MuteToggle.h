#pragma once

#include "engine/core/System.h"

namespace engine {

/// The M key mutes and unmutes all sound (`Mixer::SetMuted`: music and effects alike), logging a line
/// and showing a short note on screen ("Sound off" / "Sound on", see `OnScreenNote`) each time, and
/// keeps the choice in the preference store under `kMutedKey` (1 muted, 0 not), so the next start is as
/// quiet as this one ended. The engine creates it with the runtime, after the store is
/// installed: creating it applies the stored choice to the mixer at once, before any scene plays.
/// Works the same headless (scripted keys) and with a window.
class MuteToggle : public System {
public:
    static constexpr const char* kMutedKey = "muted";

    MuteToggle();

    /// After the input system and the window's pump, so this frame's M press is seen.
    int order() const override { return -180; }

    /// What M does, for a settings panel's toggle too, so the key and the toggle share one state (the
    /// mixer's `muted()`) and one stored key: mutes or unmutes, stores the choice, logs the line and
    /// shows the note. Nothing at all when the sound already is so.
    static void SetMuted(bool muted);
    void BeginFrame(float unscaledDeltaTime) override;
};

}  // namespace engine
