#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <memory>
#include <vector>

namespace engine {

class Input;

/// A hold on the player's input, taken with `Input::Capture()` by something that covers the game (a
/// full-screen ad): while any capture is held, the game sees no keys, buttons, touches or axes and the
/// pointer stays where it was (see Input.h). The holder reads the devices as they are through the
/// capture's own queries, which answer exactly as `Input`'s would without a capture.
///
/// The capture ends when it is released, destroyed or moved from; an empty capture (default-made,
/// released, or whose input is gone) holds nothing and its queries answer false, zero or no touches.
/// Move-only, main thread only.
class InputCapture {
public:
    InputCapture() = default;
    ~InputCapture();
    InputCapture(InputCapture&& other) noexcept;
    InputCapture& operator=(InputCapture&& other) noexcept;
    InputCapture(const InputCapture&) = delete;
    InputCapture& operator=(const InputCapture&) = delete;

    /// Holds a capture of an input that still exists.
    bool active() const;
    /// Gives the input back (once; later calls do nothing).
    void Release();

    bool Key(KeyCode key) const;
    bool KeyDown(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    /// Buttons: 0 left, 1 right, 2 middle.
    bool MouseButton(int button) const;
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;
    /// Screen pixels, origin at the bottom-left corner.
    Vec2 pointer() const;
    /// Every finger of this frame, in the order they began.
    const std::vector<Touch>& touches() const;

private:
    friend class Input;
    InputCapture(Input& input, std::weak_ptr<const void> alive);
    const Input* Target() const;

    Input* input_ = nullptr;
    // Expires with the input, which the runtime may destroy before the capture's holder.
    std::weak_ptr<const void> alive_;
};

}  // namespace engine
