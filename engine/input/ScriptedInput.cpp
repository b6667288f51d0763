/*
 * Turns each scripted call into one InputEvent and hands it to the virtual Post(), so the object
 * behind it decides when the event takes effect. Two local helpers build the events: one sets just
 * the type, the other a position as well, and the calls then fill in the key, button or finger.
 */
#include "engine/input/ScriptedInput.h"

namespace engine {
namespace {

InputEvent MakeEvent(InputEvent::Type type) {
    InputEvent event;
    event.type = type;
    return event;
}

// Sets the flag along with the position, because FingerTracker ignores the place of a move or lift
// without it.
InputEvent PlacedEvent(InputEvent::Type type, Vec2 position) {
    InputEvent event = MakeEvent(type);
    event.position = position;
    event.hasPosition = true;
    return event;
}

}  // namespace

void ScriptedInput::PressKey(KeyCode key) {
    InputEvent event = MakeEvent(InputEvent::Type::KeyDown);
    event.key = key;
    Post(event);
}

void ScriptedInput::ReleaseKey(KeyCode key) {
    InputEvent event = MakeEvent(InputEvent::Type::KeyUp);
    event.key = key;
    Post(event);
}

void ScriptedInput::PressMouse(int button, Vec2 position) {
    InputEvent event = PlacedEvent(InputEvent::Type::MouseDown, position);
    event.button = button;
    Post(event);
}

void ScriptedInput::ReleaseMouse(int button) {
    InputEvent event = MakeEvent(InputEvent::Type::MouseUp);
    event.button = button;
    Post(event);
}

void ScriptedInput::ReleaseMouse(int button, Vec2 position) {
    InputEvent event = PlacedEvent(InputEvent::Type::MouseUp, position);
    event.button = button;
    Post(event);
}

void ScriptedInput::MoveMouse(Vec2 position) { Post(PlacedEvent(InputEvent::Type::MouseMove, position)); }

// touchDevice stays 0 here, so the number alone tells scripted fingers apart, and later moves and
// lifts must pass the same one to be matched.
void ScriptedInput::BeginTouch(std::int64_t finger, Vec2 position) {
    InputEvent event = PlacedEvent(InputEvent::Type::TouchBegin, position);
    event.finger = finger;
    Post(event);
}

void ScriptedInput::MoveTouch(std::int64_t finger, Vec2 position) {
    InputEvent event = PlacedEvent(InputEvent::Type::TouchMove, position);
    event.finger = finger;
    Post(event);
}

// Without a position, the tracker lifts the finger at the last place it was given.
void ScriptedInput::EndTouch(std::int64_t finger) {
    InputEvent event = MakeEvent(InputEvent::Type::TouchEnd);
    event.finger = finger;
    Post(event);
}

void ScriptedInput::EndTouch(std::int64_t finger, Vec2 position) {
    InputEvent event = PlacedEvent(InputEvent::Type::TouchEnd, position);
    event.finger = finger;
    Post(event);
}

void ScriptedInput::CancelTouch(std::int64_t finger) {
    InputEvent event = MakeEvent(InputEvent::Type::TouchCancel);
    event.finger = finger;
    Post(event);
}

void ScriptedInput::ReleaseAll() { Post(MakeEvent(InputEvent::Type::ReleaseAll)); }

}  // namespace engine
