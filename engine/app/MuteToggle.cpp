/*
 * Keeps the mixer, the preference store and the on-screen note in step about whether sound is on.
 * The constructor copies the stored choice into the mixer. After that the M key and outside
 * callers go through one static setter, which compares against the mixer's own state, so no copy
 * is held here.
 */
#include "engine/app/MuteToggle.h"

#include "engine/app/OnScreenNote.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"

namespace engine {

MuteToggle::MuteToggle() {
    // Set on the mixer directly, not through SetMuted, so starting up shows no note and writes
    // nothing back.
    Mixer::Current().SetMuted(Keepbox::Current().GetInt(kMutedKey) != 0);
    // Made now, so a press never creates a system in the middle of a frame.
    Runtime::Current().GetSystem<OnScreenNote>();
}

void MuteToggle::BeginFrame(float /*unscaledDeltaTime*/) {
    if (Input::GetKeyDown(KeyCode::M)) SetMuted(!Mixer::Current().muted());
}

void MuteToggle::SetMuted(bool muted) {
    Mixer& mixer = Mixer::Current();
    if (mixer.muted() == muted) return;
    mixer.SetMuted(muted);
    Keepbox::Current().SetInt(kMutedKey, muted ? 1 : 0);
    Log::Info(muted ? "[Audio] sound muted (M turns it back on)" : "[Audio] sound on");
    Runtime::Current().GetSystem<OnScreenNote>().Show(muted ? OnScreenNote::Kind::SoundOff
                                                            : OnScreenNote::Kind::SoundOn);
}

}  // namespace engine
