#include "ui/DebugHelper.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(DebugHelper)

namespace {

constexpr const char* kHasSeenED = "hasSeenED";

bool ChordModifierHeld() {
    using engine::Input;
    using engine::KeyCode;
    const bool command = Input::GetKey(KeyCode::LeftCommand) || Input::GetKey(KeyCode::RightCommand) ||
                         Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    return command && shift;
}

}  // namespace

void DebugHelper::Describe(engine::Fields<DebugHelper>&) {}

void DebugHelper::Update() {
    if (!ChordModifierHeld()) return;
    engine::Keepbox& store = engine::Keepbox::Current();
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
        store.DeleteKey(kHasSeenED);
        store.Save();
        engine::Log::Info("★★★ [DebugHelper] hasSeenED flag RESET! (Cmd+Shift+R pressed) ★★★");
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::C)) {
        engine::Log::Info(
            engine::Format("★★★ [DebugHelper] hasSeenED flag value: {0} (-1=not set, 0=not seen, "
                           "1=seen) ★★★",
                           store.GetInt(kHasSeenED, -1)));
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::D)) {
        store.DeleteAll();
        store.Save();
        engine::Log::Warning("★★★ [DebugHelper] ALL Keepbox DELETED! (Cmd+Shift+D pressed) ★★★");
    }
}

}  // namespace game
