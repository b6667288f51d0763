/*
 * Forwards a capture holder's queries to the raw device state of its Input, past what is hidden
 * from the game. The queries go through Target(), which gives null once the capture is empty or
 * the input is destroyed; they then answer false, a default Vec2 or an empty list. Release() ends
 * the hold, and the destructor and move assignment rely on it.
 */
#include "engine/input/InputCapture.h"

#include "engine/input/Input.h"

#include <utility>

namespace engine {

InputCapture::InputCapture(Input& input, std::weak_ptr<const void> alive) : input_(&input), alive_(std::move(alive)) {}

InputCapture::~InputCapture() { Release(); }

// Nulling the source's pointer leaves one owner, so the hold is not ended again when the
// moved-from object is destroyed.
InputCapture::InputCapture(InputCapture&& other) noexcept
    : input_(std::exchange(other.input_, nullptr)), alive_(std::move(other.alive_)) {}

InputCapture& InputCapture::operator=(InputCapture&& other) noexcept {
    if (this != &other) {
        // The hold this object already has must end before its pointer is overwritten, or nothing
        // would be left to end it.
        Release();
        input_ = std::exchange(other.input_, nullptr);
        alive_ = std::move(other.alive_);
    }
    return *this;
}

bool InputCapture::active() const { return Target() != nullptr; }

const Input* InputCapture::Target() const { return input_ && !alive_.expired() ? input_ : nullptr; }

void InputCapture::Release() {
    // The expiry check guards against a dangling input_.
    if (input_ && !alive_.expired()) input_->EndCapture();
    input_ = nullptr;
    alive_.reset();
}

bool InputCapture::Key(KeyCode key) const {
    const Input* input = Target();
    return input && input->RawKey(key);
}

bool InputCapture::KeyDown(KeyCode key) const {
    const Input* input = Target();
    return input && input->RawKeyDown(key);
}

bool InputCapture::KeyUp(KeyCode key) const {
    const Input* input = Target();
    return input && input->RawKeyUp(key);
}

bool InputCapture::MouseButton(int button) const {
    const Input* input = Target();
    return input && input->RawMouseButton(button);
}

bool InputCapture::MouseButtonDown(int button) const {
    const Input* input = Target();
    return input && input->RawMouseButtonDown(button);
}

bool InputCapture::MouseButtonUp(int button) const {
    const Input* input = Target();
    return input && input->RawMouseButtonUp(button);
}

Vec2 InputCapture::pointer() const {
    const Input* input = Target();
    return input ? input->mousePosition_ : Vec2();
}

const std::vector<Touch>& InputCapture::touches() const {
    static const std::vector<Touch> kNone;
    const Input* input = Target();
    return input ? input->fingers_.touches() : kNone;
}

}  // namespace engine
