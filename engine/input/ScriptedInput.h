#pragma once

#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"

#include <cstdint>

namespace engine {

/// Scripted input for tests, the headless build and the autoplayer: each call posts one event, exactly
/// as a real device would, so it takes effect in the frame `Input` assigns it to (see Input.h). `Input`
/// offers these calls itself (`Input::Current().PressKey(KeyCode::Space)`).
class ScriptedInput {
public:
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    void PressMouse(int button, Vec2 position);
    /// Releases where the pointer already is.
    void ReleaseMouse(int button);
    void ReleaseMouse(int button, Vec2 position);
    void MoveMouse(Vec2 position);
    /// `finger` is the caller's own name for the finger; the touch reports its own `fingerId`.
    void BeginTouch(std::int64_t finger, Vec2 position);
    void MoveTouch(std::int64_t finger, Vec2 position);
    /// Lifts where the finger already is.
    void EndTouch(std::int64_t finger);
    void EndTouch(std::int64_t finger, Vec2 position);
    void CancelTouch(std::int64_t finger);
    /// Releases every key and button and cancels every finger (what losing the window's focus does).
    void ReleaseAll();

    /// Hands an event over; the input behind it decides which frame it belongs to.
    virtual void Post(const InputEvent& event) = 0;

protected:
    ScriptedInput() = default;
    ScriptedInput(const ScriptedInput&) = default;
    ScriptedInput& operator=(const ScriptedInput&) = default;
    ~ScriptedInput() = default;
};

}  // namespace engine
