#include "engine/app/MuteToggle.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"

namespace engine {

MuteToggle::MuteToggle() { Mixer::Current().SetMuted(Keepbox::Current().GetInt(kMutedKey) != 0); }

void MuteToggle::BeginFrame(float /*unscaledDeltaTime*/) {
    if (!Input::GetKeyDown(KeyCode::M)) return;
    Mixer& mixer = Mixer::Current();
    const bool muted = !mixer.muted();
    mixer.SetMuted(muted);
    Keepbox::Current().SetInt(kMutedKey, muted ? 1 : 0);
    Log::Info(muted ? "[Audio] sound muted (M turns it back on)" : "[Audio] sound on");
}

}  // namespace engine
