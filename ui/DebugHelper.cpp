#include "ui/DebugHelper.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

#include "game/score/HighScoreManager.h"

#include <string>

namespace game {

ENGINE_COMPONENT(DebugHelper)

namespace {

constexpr const char* kHasSeenED = "hasSeenED";

// A key counts as held in a frame when it was down at any moment of it: held, pressed or let go in it.
// A chord sent as one burst (the modifiers, the key and every release inside one frame, as a script or
// a fast hand does it) has its modifiers let go in the very frame its key goes down.
bool HeldThisFrame(engine::KeyCode key) { return engine::Input::GetKey(key) || engine::Input::GetKeyUp(key); }

// The modifier of a chord as its log lines name it: "Ctrl" or "Cmd" for the one held, with Shift; empty
// when the chord is not held.
const char* ChordModifier() {
    using engine::KeyCode;
    if (!HeldThisFrame(KeyCode::LeftShift) && !HeldThisFrame(KeyCode::RightShift)) return "";
    if (HeldThisFrame(KeyCode::LeftControl) || HeldThisFrame(KeyCode::RightControl)) return "Ctrl";
    if (HeldThisFrame(KeyCode::LeftCommand) || HeldThisFrame(KeyCode::RightCommand)) return "Cmd";
    return "";
}

}  // namespace

void DebugHelper::Describe(engine::Fields<DebugHelper>&) {}

void DebugHelper::Update() {
    const std::string modifier = ChordModifier();
    if (modifier.empty()) return;
    engine::Keepbox& store = engine::Keepbox::Current();
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
        store.DeleteKey(kHasSeenED);
        store.Save();
        engine::Log::Info("★★★ [DebugHelper] hasSeenED flag RESET! (" + modifier + "+Shift+R pressed) ★★★");
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) {
        engine::Log::Info(
            engine::Format("★★★ [DebugHelper] hasSeenED flag value: {0} (-1=not set, 0=not seen, "
                           "1=seen) ★★★",
                           store.GetInt(kHasSeenED, -1)));
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        store.DeleteAll();
        // The tables the run holds in memory go with their stored keys, or the next win would save the
        // old rows back.
        if (engine::Ref<HighScoreManager> scores = HighScoreManager::Instance()) scores->ForgetTables();
        store.Save();
        engine::Log::Warning("★★★ [DebugHelper] ALL Keepbox DELETED! (" + modifier + "+Shift+D pressed) ★★★");
    }
}

}  // namespace game
