/*
 * Translates SDL's keyboard, mouse, finger and window events into InputEvents for the current
 * runtime's Input. InstallSdlInput hooks HandleSdlInputEvent into the event pump; from there keys
 * go through KeyCodeFromSdl, mouse points through ScreenFromWindow and fingers through
 * DeliverFinger, and Deliver posts the result. Apart from the installed flag nothing is remembered
 * here: each event is translated by itself, and keeping track of what is held is left to Input.
 */
#include "engine/platform/sdl/SdlInput.h"

#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

namespace engine::sdl {
namespace {

// Set once and not reset, as the handler outlives any single runtime: it looks up the current one
// for each event.
bool gInstalled = false;

// The range checks rely on both SDL and KeyCode numbering these keys without gaps: SDLK_c is 2
// past SDLK_a and so becomes the key 2 past KeyCode::A. A reordered KeyCode would break them
// silently. None tells the caller to try the scancode instead.
KeyCode FromKeycode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    // Keypad 0 is not part of this run, because SDL numbers it after keypad 9; it has its own case
    // below.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (key - SDLK_KP_1));
    }
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_PAUSE: return KeyCode::Pause;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_CAPSLOCK: return KeyCode::CapsLock;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LGUI: return KeyCode::LeftCommand;
        case SDLK_RGUI: return KeyCode::RightCommand;
        case SDLK_PRINTSCREEN: return KeyCode::Print;
        default: return KeyCode::None;
    }
}

// Where the key sits on a US keyboard: used when the layout puts a character we have no name for on it
// (a Cyrillic or Greek layout), so WASD and the letter shortcuts still work.
KeyCode FromScancode(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
    // SDL's scancodes run from 1 to 9 and then 0, unlike its keycodes, so this range starts at
    // Alpha1 and 0 is handled in the switch.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    }
    switch (code) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        default: return KeyCode::None;
    }
}

// SDL numbers the buttons left, middle, right, while here right is 1 and middle 2. The -1 for
// further buttons makes the caller drop the event.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Window points to screen pixels with the origin at the bottom-left. On a high-DPI display the drawable
// is larger than the window; without a window (tests) the two are taken to be the same.
Vec2 ScreenFromWindow(Uint32 windowId, int x, int y) {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr) {
        int windowWidth = 0;
        int windowHeight = 0;
        SDL_GetWindowSize(window, &windowWidth, &windowHeight);
        // A window without a size would mean dividing by zero, so the scale then stays at 1.
        if (windowWidth > 0 && windowHeight > 0) {
            scaleX = width / static_cast<float>(windowWidth);
            scaleY = height / static_cast<float>(windowHeight);
        }
    }
    // For a 400 by 300 window on an 800 by 600 screen both scales are 2, so the point (100, 50)
    // becomes (200, 600 - 100) = (200, 500).
    return {static_cast<float>(x) * scaleX, height - static_cast<float>(y) * scaleY};
}

Vec2 ScreenFromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::width()), (1.0f - y) * static_cast<float>(Screen::height())};
}

// With no current runtime the event is dropped, not kept for a later one.
void Deliver(const InputEvent& event) {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->GetSystem<Input>().Post(event);
}

void DeliverFinger(const SDL_TouchFingerEvent& finger, InputEvent::Type type) {
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    InputEvent event;
    event.type = type;
    // Both ids are passed on, so that equal finger ids from two touch devices can be told apart.
    event.touchDevice = finger.touchId;
    event.finger = finger.fingerId;
    event.position = ScreenFromNormalised(finger.x, finger.y);
    event.hasPosition = true;
    Deliver(event);
}

}  // namespace

// The label wins over the place: on a French layout the key where a US keyboard has Q prints A and
// gives KeyCode::A. If the keycode is a Cyrillic letter, the same key falls back to its place and
// gives KeyCode::Q.
KeyCode KeyCodeFromSdl(std::int32_t keycode, int scancode) {
    const KeyCode byLabel = FromKeycode(static_cast<SDL_Keycode>(keycode));
    if (byLabel != KeyCode::None) return byLabel;
    return FromScancode(static_cast<SDL_Scancode>(scancode));
}

void HandleSdlInputEvent(const SDL_Event& event) {
    InputEvent out;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key makes SDL send repeated key-downs; dropping them leaves one KeyDown
            // per press.
            if (event.key.repeat != 0) return;
            out.type = event.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            out.key = KeyCodeFromSdl(event.key.keysym.sym, event.key.keysym.scancode);
            // Neither the label nor the place has a name, so there is no key to report.
            if (out.key == KeyCode::None) return;
            Deliver(out);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            out.button = ButtonIndex(event.button.button);
            if (out.button < 0) return;
            out.type = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            out.position = ScreenFromWindow(event.button.windowID, event.button.x, event.button.y);
            out.hasPosition = true;
            Deliver(out);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            out.type = InputEvent::Type::MouseMove;
            out.position = ScreenFromWindow(event.motion.windowID, event.motion.x, event.motion.y);
            out.hasPosition = true;
            Deliver(out);
            return;
        }
        case SDL_FINGERDOWN: DeliverFinger(event.tfinger, InputEvent::Type::TouchBegin); return;
        case SDL_FINGERMOTION: DeliverFinger(event.tfinger, InputEvent::Type::TouchMove); return;
        case SDL_FINGERUP: DeliverFinger(event.tfinger, InputEvent::Type::TouchEnd); return;
        case SDL_WINDOWEVENT:
            // Once the focus is gone, the release of a held key or button may go to another
            // window, so everything is let go here to keep it from sticking.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                out.type = InputEvent::Type::ReleaseAll;
                Deliver(out);
            }
            return;
        // Handled like lost focus, since a suspended app may not see the releases either.
        case SDL_APP_WILLENTERBACKGROUND:
            out.type = InputEvent::Type::ReleaseAll;
            Deliver(out);
            return;
        default: return;
    }
}

void InstallSdlInput() {
    // Comes before the installed check, so that a later runtime gets its Input too, even though
    // the handler is already in place.
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->GetSystem<Input>();
    if (gInstalled) return;
    gInstalled = true;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    AddEventHandler([](const SDL_Event& event) { HandleSdlInputEvent(event); });
}

}  // namespace engine::sdl
