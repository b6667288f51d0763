#pragma once

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/input/InputCapture.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/Touch.h"
#include "engine/input/detail/FingerTracker.h"

#include <array>
#include <bitset>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The player's keys, mouse and fingers as one frame sees them. Game code reads the static facade
/// (`Input::GetKeyDown(KeyCode::Space)`), which reaches the current runtime's input system; without a
/// running engine, or before anything was posted to it, every query answers false, zero or no touches.
/// Queries never create the system; `Current()` and the platform's event translator do.
///
/// Frames. At the start of each frame (`BeginFrame`, order -200, before the window pumps its events)
/// the previous frame's edges are cleared, then every event that arrived since is applied. Events that
/// the platform delivers later in the same `BeginFrame` pass (the window's pump, ordered after -200)
/// apply to this frame at once. Events posted at any other time (between frames, from physics
/// callbacks, an `Update` or a sequence) wait for the next frame. So an event belongs to exactly one
/// frame, and every callback of that frame sees the same state.
///
/// Keys and mouse buttons. `GetKeyDown` / `GetKeyUp` are true for the whole of the frame the press or
/// release belongs to, and only that frame. `GetKey` is true while the key is held and also in the
/// frame of a press, so a press and release within one frame shows Down, Up and GetKey all true (a tap
/// is never lost to code that polls `GetKey`); the next frame shows nothing. Key repeat is ignored.
///
/// Touches. A finger that lands is `Began` in its first frame, then `Moved` in frames where it moved
/// and `Stationary` in frames where it did not; it is `Ended` (or `Canceled`) for one frame and then
/// gone. A finger that lands and lifts within one frame is `Began` in that frame and `Ended` in the
/// next, so both phases are always seen. Touches are listed in the order they began.
///
/// Mouse and fingers. The mouse is never reported as a touch. While `simulateMouseWithTouches()` is on
/// (the default), a finger that lands while no finger drives mouse button 0 takes it over, with the
/// mouse position, as touch platforms do: its Began frame is a button-0 press, its Ended or Canceled
/// frame the release. Fingers landing meanwhile do not, nor does a finger landing while the real mouse
/// holds button 0, so one finger is one touch plus at most one button-0 press. Code that accepts both a mouse
/// press and a touch in one frame must treat them as one action.
///
/// Axes. "Horizontal" is +1 with RightArrow or D, -1 with LeftArrow or A, 0 with both or neither;
/// "Vertical" the same with UpArrow / W and DownArrow / S. They are digital: no smoothing, no analog
/// sticks. An unknown axis name answers 0 with one error line per name.
///
/// Capture. Something that covers the whole game (a full-screen ad) takes the input with `Capture()`.
/// While a capture is held, the game's view (the facade, the state accessors below and so the UI's
/// pointer) shows no key, button or touch, every axis at 0, and the pointer where it was when the capture
/// began; the holder reads the devices through its `InputCapture`. Whatever was held, pressed or lifted
/// while captured stays out of the game's view after the last capture ends, until it lifts and its
/// release frame is over, so the game never sees the hold or the release of a press it was not shown.
/// Presses that begin after the capture ended are reported as usual, except that a key or button still
/// hidden that is let go and pressed again within one frame stays hidden until it lifts again.
///
/// Scripted input (`PressKey`, `BeginTouch`, ...) comes from `ScriptedInput` and goes through `Post`.
///
/// Main thread only.
class Input : public System, public ScriptedInput {
public:
    static constexpr int kOrder = -200;
    static constexpr int kMouseButtonCount = 3;

    int order() const override { return kOrder; }

    /// The current runtime's input (created on first use).
    static Input& Current();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// A key or mouse button is held (or was pressed this frame).
    static bool anyKey();
    /// A key or mouse button went down this frame.
    static bool anyKeyDown();

    /// Buttons: 0 left, 1 right, 2 middle; any other number answers false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    /// The pointer in screen pixels, origin at the bottom-left corner, z = 0. Keeps its last place when
    /// the pointer leaves the window.
    static Vec3 mousePosition();

    static int touchCount();
    /// The touch at `index` (0 .. touchCount() - 1) in the order the fingers began. Throws
    /// std::out_of_range outside that range.
    static Touch GetTouch(int index);

    /// -1 .. 1 from the keys of "Horizontal" or "Vertical" (see above).
    static float GetAxis(std::string_view axisName);
    /// The same digital value as GetAxis.
    static float GetAxisRaw(std::string_view axisName);

    /// Whether a capture holds the input (see above).
    static bool isCaptured();

    static bool simulateMouseWithTouches();
    /// Affects fingers that land afterwards; a finger already driving button 0 keeps it until it lifts.
    static void SetSimulateMouseWithTouches(bool simulate);

    /// Whether a gamepad's south button also presses mouse button 0 where the pointer is (on by
    /// default: a click on whatever the pointer is over). A play switches it off while it reads the
    /// button itself (`KeyCode::GamepadSouth`), so the press kicks without moving the rabbit to the
    /// pointer. A press keeps the meaning it began with until it lifts.
    static bool gamepadSouthClicks();
    static void SetGamepadSouthClicks(bool clicks);

    /// Hands an event to this input; it takes effect as described above. The platform's event
    /// translator and scripted input (tests, the headless build, the autoplayer) both use it.
    void Post(const InputEvent& event) override;

    /// Takes the input from the game until the returned capture is released (see above). Captures may
    /// overlap: the game's view comes back when the last one ends. It takes effect at once, in the
    /// middle of a frame too: code later in the frame already sees nothing.
    [[nodiscard]] InputCapture Capture();

    void BeginFrame(float unscaledDeltaTime) override;
    void InputComplete() override;

    // State of the current frame, as the facade reports it (with what a capture hides left out).
    bool Key(KeyCode key) const;
    bool KeyDown(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    bool MouseButton(int button) const;
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;
    Vec2 pointer() const { return captures_ > 0 ? capturedPointer_ : mousePosition_; }
    const std::vector<Touch>& touches() const { return visibleTouches_; }
    float Axis(std::string_view axisName) const;

private:
    friend class InputCapture;

    bool RawKey(KeyCode key) const;
    bool RawKeyDown(KeyCode key) const;
    bool RawKeyUp(KeyCode key) const;
    bool RawMouseButton(int button) const;
    bool RawMouseButtonDown(int button) const;
    bool RawMouseButtonUp(int button) const;
    void EndCapture();
    /// Hides from the game everything held or with an edge this frame (a capture is on).
    void HideActive();
    /// Drops what has lifted and finished its release frame from the hidden keys and buttons; called at
    /// the start of a frame, before its events.
    void RevealReleased();
    void RefreshVisibleTouches();
    void RollOver();
    void Apply(const InputEvent& event);
    void SetKey(KeyCode key, bool pressed);
    void SetMouseSource(int button, bool real, bool pressed);
    /// Lets the pointer and button 0 follow what the finger driving the mouse did.
    void FollowMouseFinger(const detail::FingerTracker::MouseEffect& effect);

    std::bitset<kKeyCodeCount> keysHeld_;
    std::bitset<kKeyCodeCount> keysDown_;
    std::bitset<kKeyCodeCount> keysUp_;

    std::array<bool, kMouseButtonCount> realButtons_{};
    bool touchButton0_ = false;
    std::array<bool, kMouseButtonCount> buttonsHeld_{};
    std::array<bool, kMouseButtonCount> buttonsDown_{};
    std::array<bool, kMouseButtonCount> buttonsUp_{};
    Vec2 mousePosition_;

    detail::FingerTracker fingers_;
    bool simulateMouse_ = true;
    bool gamepadSouthClicks_ = true;

    std::vector<InputEvent> queued_;
    std::vector<InputEvent> applying_;
    /// From this input's BeginFrame to the frame's InputComplete hook: events apply at once.
    bool pumpOpen_ = false;

    int captures_ = 0;
    Vec2 capturedPointer_;
    std::bitset<kKeyCodeCount> keysHidden_;
    std::array<bool, kMouseButtonCount> buttonsHidden_{};
    /// fingerIds of the touches kept from the game.
    std::vector<int> fingersHidden_;
    std::vector<Touch> visibleTouches_;
    // Captures check it before they reach back: the runtime may destroy the input first.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    /// Unknown axis names already reported (a query, so it may note them).
    mutable std::set<std::string, std::less<>> warnedAxes_;
};

}  // namespace engine
