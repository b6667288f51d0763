/*
 * Keeps the state of keys, mouse buttons, pointer and touches for one frame at a time, and answers
 * the static queries from it. Posted events wait in a queue until BeginFrame, which first drops
 * the last frame's edges and then applies them; until InputComplete closes the pump, further
 * events are applied at once. Held flags last across frames, while down and up flags live for one
 * frame. A capture adds hidden marks on top of this state: the Raw queries ignore them, the plain
 * ones respect them, and a mark outlives the capture until its key, button or finger is let go.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <stdexcept>

namespace engine {
namespace {

constexpr std::size_t kKeyIndexLimit = static_cast<std::size_t>(kKeyCodeCount);

bool ValidKey(KeyCode key) {
    // A negative code becomes a huge index in this cast, so the one upper bound rejects it as
    // well.
    const auto index = static_cast<std::size_t>(key);
    return key != KeyCode::None && index < kKeyIndexLimit;
}

bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtonCount; }

// Queries only find the system: a runtime nobody has posted input to has none, and everything reads as
// released. Creating it here could insert a system while the frame walks its systems (a query from a
// Render or tween hook).
const Input* TryInput() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindSystem<Input>() : nullptr;
}

}  // namespace

// The setters come through here because they need a system to store into; the queries use TryInput
// and fall back to a default.
Input& Input::Current() { return Runtime::Current().GetSystem<Input>(); }

bool Input::GetKey(KeyCode key) {
    const Input* input = TryInput();
    return input && input->Key(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const Input* input = TryInput();
    return input && input->KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const Input* input = TryInput();
    return input && input->KeyUp(key);
}

bool Input::anyKey() {
    const Input* input = TryInput();
    if (!input) return false;
    // Down flags count along with held ones, so a key tapped and let go within one frame is still
    // noticed.
    if (((input->keysHeld_ | input->keysDown_) & ~input->keysHidden_).any()) return true;
    for (int button = 0; button < kMouseButtonCount; ++button) {
        if (input->MouseButton(button)) return true;
    }
    return false;
}

bool Input::anyKeyDown() {
    const Input* input = TryInput();
    if (!input) return false;
    if ((input->keysDown_ & ~input->keysHidden_).any()) return true;
    for (int button = 0; button < kMouseButtonCount; ++button) {
        if (input->MouseButtonDown(button)) return true;
    }
    return false;
}

bool Input::GetMouseButton(int button) {
    const Input* input = TryInput();
    return input && input->MouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const Input* input = TryInput();
    return input && input->MouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const Input* input = TryInput();
    return input && input->MouseButtonUp(button);
}

Vec3 Input::mousePosition() {
    const Input* input = TryInput();
    return input ? Vec3(input->pointer()) : Vec3();
}

int Input::touchCount() {
    const Input* input = TryInput();
    return input ? static_cast<int>(input->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const Input* input = TryInput();
    // Without a system the count is 0, so every index throws.
    const int count = input ? static_cast<int>(input->touches().size()) : 0;
    if (index < 0 || index >= count) {
        throw std::out_of_range("Input::GetTouch(" + std::to_string(index) + "): there are " + std::to_string(count) +
                                " touches; ask touchCount() first");
    }
    return input->touches()[static_cast<std::size_t>(index)];
}

float Input::GetAxis(std::string_view axisName) {
    const Input* input = TryInput();
    return input ? input->Axis(axisName) : 0.0f;
}

// Axis applies no smoothing and gives only -1, 0 or 1, so the raw reading is the same value.
float Input::GetAxisRaw(std::string_view axisName) { return GetAxis(axisName); }

bool Input::isCaptured() {
    const Input* input = TryInput();
    return input && input->captures_ > 0;
}

bool Input::gamepadSouthClicks() {
    const Input* input = TryInput();
    return input ? input->gamepadSouthClicks_ : true;
}

void Input::SetGamepadSouthClicks(bool clicks) { Current().gamepadSouthClicks_ = clicks; }

bool Input::simulateMouseWithTouches() {
    const Input* input = TryInput();
    return input ? input->simulateMouse_ : true;
}

void Input::SetSimulateMouseWithTouches(bool simulate) {
    // A finger already driving the button keeps it until it lifts, so no edge appears halfway through a frame.
    Current().simulateMouse_ = simulate;
}

bool Input::RawKey(KeyCode key) const {
    if (!ValidKey(key)) return false;
    const auto index = static_cast<std::size_t>(key);
    // A press and release inside one frame leaves the held flag false but the down flag true.
    // Reading both makes such a tap count as held for that frame, so code that polls only the held
    // state does not miss it.
    return keysHeld_[index] || keysDown_[index];
}

bool Input::RawKeyDown(KeyCode key) const { return ValidKey(key) && keysDown_[static_cast<std::size_t>(key)]; }

bool Input::RawKeyUp(KeyCode key) const { return ValidKey(key) && keysUp_[static_cast<std::size_t>(key)]; }

bool Input::RawMouseButton(int button) const {
    return ValidButton(button) && (buttonsHeld_[button] || buttonsDown_[button]);
}

bool Input::RawMouseButtonDown(int button) const { return ValidButton(button) && buttonsDown_[button]; }

bool Input::RawMouseButtonUp(int button) const { return ValidButton(button) && buttonsUp_[button]; }

// RawKey comes first because it rejects invalid codes; only then is the index good for
// keysHidden_. The other visible queries below rely on the same order.
bool Input::Key(KeyCode key) const { return RawKey(key) && !keysHidden_[static_cast<std::size_t>(key)]; }

bool Input::KeyDown(KeyCode key) const { return RawKeyDown(key) && !keysHidden_[static_cast<std::size_t>(key)]; }

bool Input::KeyUp(KeyCode key) const { return RawKeyUp(key) && !keysHidden_[static_cast<std::size_t>(key)]; }

bool Input::MouseButton(int button) const { return RawMouseButton(button) && !buttonsHidden_[button]; }

bool Input::MouseButtonDown(int button) const { return RawMouseButtonDown(button) && !buttonsHidden_[button]; }

bool Input::MouseButtonUp(int button) const { return RawMouseButtonUp(button) && !buttonsHidden_[button]; }

float Input::Axis(std::string_view axisName) const {
    struct AxisKeys {
        std::string_view name;
        KeyCode positive[2];
        KeyCode negative[2];
    };
    static constexpr AxisKeys kAxes[] = {
        {"Horizontal", {KeyCode::RightArrow, KeyCode::D}, {KeyCode::LeftArrow, KeyCode::A}},
        {"Vertical", {KeyCode::UpArrow, KeyCode::W}, {KeyCode::DownArrow, KeyCode::S}},
    };
    const AxisKeys* axis = nullptr;
    for (const AxisKeys& candidate : kAxes) {
        if (candidate.name == axisName) axis = &candidate;
    }
    if (!axis) {
        // Each unknown name is logged once and remembered, so a query repeated every frame does
        // not flood the log.
        if (warnedAxes_.find(axisName) == warnedAxes_.end()) {
            warnedAxes_.emplace(axisName);
            Log::Error("[Input] unknown axis '" + std::string(axisName) +
                       "': the axes are \"Horizontal\" and \"Vertical\"; it reads as 0");
        }
        return 0.0f;
    }
    float value = 0.0f;
    // The two keys of one side do not add up, and opposite sides cancel out: D with RightArrow
    // gives 1, D with A gives 0.
    if (Key(axis->positive[0]) || Key(axis->positive[1])) value += 1.0f;
    if (Key(axis->negative[0]) || Key(axis->negative[1])) value -= 1.0f;
    return value;
}

void Input::BeginFrame(float /*unscaledDeltaTime*/) {
    // Old edges must go before the queue is applied, or the edges set by this frame's events would
    // be wiped with them.
    RollOver();
    // Swap out the queue first: applying may not post, but a future hook might, and it must not grow the
    // vector being walked.
    applying_.swap(queued_);
    for (const InputEvent& event : applying_) Apply(event);
    // Clearing keeps the capacity, and the next swap hands this empty vector back as the queue, so
    // the two buffers take turns.
    applying_.clear();
    pumpOpen_ = true;
}

// The first hook after every BeginFrame: from here on the frame is running, and what is posted waits.
void Input::InputComplete() { pumpOpen_ = false; }

void Input::RollOver() {
    keysDown_.reset();
    keysUp_.reset();
    buttonsDown_.fill(false);
    buttonsUp_.fill(false);
    // Before this frame's edges: a hidden button that a deferred finger lift lets go below must keep
    // its release hidden.
    RevealReleased();

    // The tracker may report a mouse change of its own at the frame change. It is applied below,
    // after the edge flags were cleared, so its edge belongs to the new frame.
    const detail::FingerTracker::MouseEffect effect = fingers_.BeginFrame();
    // Only now are the fingers whose Ended frame is over gone, so their numbers may be taken again.
    std::erase_if(fingersHidden_, [this](int id) {
        for (const Touch& touch : fingers_.touches()) {
            if (touch.fingerId == id) return false;
        }
        return true;
    });
    FollowMouseFinger(effect);
    // RevealReleased may just have dropped marks, so an open capture marks again whatever is
    // active now.
    if (captures_ > 0) HideActive();
    RefreshVisibleTouches();
}

InputCapture Input::Capture() {
    // Captures nest by count. Only the outermost one records the pointer, so an inner capture does
    // not replace the position stored first.
    if (captures_++ == 0) capturedPointer_ = mousePosition_;
    // Presses already under way are hidden at once, in the middle of the frame too, and the touch
    // list is rebuilt to match.
    HideActive();
    RefreshVisibleTouches();
    return InputCapture(*this, alive_);
}

void Input::EndCapture() {
    // What the capture hid stays hidden until it lifts (RevealReleased); only the pointer comes back now.
    if (captures_ > 0) --captures_;
}

void Input::HideActive() {
    // Edges are hidden along with held keys; otherwise a key that went down and up within the
    // frame, or was let go in it, would still show its release.
    keysHidden_ |= keysHeld_ | keysDown_ | keysUp_;
    for (int button = 0; button < kMouseButtonCount; ++button) {
        if (buttonsHeld_[button] || buttonsDown_[button] || buttonsUp_[button]) buttonsHidden_[button] = true;
    }
    for (const Touch& touch : fingers_.touches()) {
        // The search keeps each finger number in the list once, though this runs again for every
        // event during a capture.
        if (std::find(fingersHidden_.begin(), fingersHidden_.end(), touch.fingerId) == fingersHidden_.end()) {
            fingersHidden_.push_back(touch.fingerId);
        }
    }
}

void Input::RevealReleased() {
    // A mark survives only while its key is held. Say a key is held when a capture starts and let
    // go in frame 5, after the capture ended: its release stays hidden in frame 5, the roll-over
    // to frame 6 drops the mark, and the next press is visible. This works only because RollOver
    // clears the edges first.
    keysHidden_ &= keysHeld_;
    for (int button = 0; button < kMouseButtonCount; ++button) {
        buttonsHidden_[button] = buttonsHidden_[button] && buttonsHeld_[button];
    }
}

void Input::RefreshVisibleTouches() {
    // Rebuilt from scratch in the tracker's order, so it has to run after any change to the
    // fingers or to the hidden list.
    visibleTouches_.clear();
    for (const Touch& touch : fingers_.touches()) {
        if (std::find(fingersHidden_.begin(), fingersHidden_.end(), touch.fingerId) == fingersHidden_.end()) {
            visibleTouches_.push_back(touch);
        }
    }
}

void Input::Post(const InputEvent& event) {
    // The pump is open only between BeginFrame and InputComplete. An event posted then still
    // counts for the current frame; any other waits for the next BeginFrame, so state does not
    // change while the frame runs.
    if (pumpOpen_) {
        Apply(event);
    } else {
        queued_.push_back(event);
    }
}

void Input::Apply(const InputEvent& event) {
    using Type = InputEvent::Type;
    switch (event.type) {
        case Type::KeyDown: SetKey(event.key, true); break;
        case Type::KeyUp: SetKey(event.key, false); break;
        case Type::MouseDown:
        case Type::MouseUp:
            // The position is stored before the button changes, so the press goes with the place
            // it happened at. An event without a position leaves the pointer where it was.
            if (event.hasPosition) mousePosition_ = event.position;
            SetMouseSource(event.button, true, event.type == Type::MouseDown);
            break;
        case Type::MouseMove:
            if (event.hasPosition) mousePosition_ = event.position;
            break;
        case Type::TouchBegin:
        case Type::TouchMove:
        case Type::TouchEnd:
        // The flag passed along is false while the real left button is down, or when simulation is
        // off.
        case Type::TouchCancel: FollowMouseFinger(fingers_.Apply(event, simulateMouse_ && !realButtons_[0])); break;
        case Type::ReleaseAll: {
            for (int key = 1; key < kKeyCodeCount; ++key) {
                // Letting go through SetKey gives each held key its up edge, so code waiting for a
                // release gets one.
                if (keysHeld_[static_cast<std::size_t>(key)]) SetKey(static_cast<KeyCode>(key), false);
            }
            for (int button = 0; button < kMouseButtonCount; ++button) SetMouseSource(button, true, false);
            // The loop above lets go only the real buttons. Button 0 may still be held by a
            // finger, and that hold ends through the effect of cancelling the fingers.
            FollowMouseFinger(fingers_.CancelAll());
            break;
        }
    }
    // Input arriving during a capture is hidden as it is applied, before a query can see it.
    if (captures_ > 0) HideActive();
    RefreshVisibleTouches();
}

void Input::SetKey(KeyCode key, bool pressed) {
    if (!ValidKey(key)) return;
    const auto index = static_cast<std::size_t>(key);
    if (keysHeld_[index] == pressed) return;  // a repeat, or a release of a key we never saw go down
    // Edges add up within a frame: a press and release in the same frame sets both the down and
    // the up flag and leaves the key not held.
    keysHeld_[index] = pressed;
    (pressed ? keysDown_ : keysUp_)[index] = true;
}

void Input::SetMouseSource(int button, bool real, bool pressed) {
    if (!ValidButton(button)) return;
    if (real) {
        realButtons_[button] = pressed;
    } else {
        touchButton0_ = pressed;
    }
    // Button 0 has two sources, the real mouse and a finger, and counts as held while either
    // presses it. Edges come from the combined state alone: if a finger lifts while the real
    // button is still down, nothing changes and no release is reported.
    const bool held = realButtons_[button] || (button == 0 && touchButton0_);
    if (held == buttonsHeld_[button]) return;
    buttonsHeld_[button] = held;
    (held ? buttonsDown_ : buttonsUp_)[button] = true;
}

void Input::FollowMouseFinger(const detail::FingerTracker::MouseEffect& effect) {
    // The move comes first so that a press happens at the finger's position. Press goes before
    // release, so an effect carrying both gives a full click and leaves the finger's hold off.
    if (effect.moved) mousePosition_ = *effect.moved;
    if (effect.pressed) SetMouseSource(0, false, true);
    if (effect.released) SetMouseSource(0, false, false);
}

}  // namespace engine
