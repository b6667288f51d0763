/*
 * Feeds hand-built SDL events to the engine's SDL translation and reads the result back through
 * Input after a Step; the key map is checked on its own, without a World. Most tests hand events
 * straight to HandleSdlInputEvent before the frame starts, while the last one goes through SDL's
 * own queue, which FakeWindow pumps in BeginFrame. The fixture sets a screen of 540 by 960, on
 * which the expected positions depend. SDL counts y from the top and Input from the bottom, so
 * positions come out flipped.
 */
#include "engine/core/Screen.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/testing/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vec2;
using engine::Vec3;
using engine::testing::World;

namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event event;
    // SDL_Event is a union, so the whole of it is zeroed first; a field not set below then reads
    // as zero instead of leftover stack bytes.
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = scancode;
    return event;
}

SDL_Event MouseButtonEvent(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    // button.state is left at zero, which is SDL_RELEASED even for a button-down event, so the
    // press has to be recognised by the event type.
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event FingerEvent(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike
    // mouse events, which carry window points.
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// Stands in for the window: pumps SDL's queue from its BeginFrame, after the input system.
class FakeWindow : public engine::System {
public:
    int order() const override { return Input::kOrder + 10; }
    void BeginFrame(float) override { engine::sdl::PumpEvents(); }
};

class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Screen::SetSize(540, 960); }
    World world;
};

}  // namespace

TEST(SdlKeys, KeysAreNamedByTheirLabelAndElseByTheirPlace) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        KeyCode expected;
    };
    // The label in sym is tried first and the scancode serves as fallback; a key with no match in
    // either gives KeyCode::None, as the volume key does.
    const Case cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDLK_r, SDL_SCANCODE_R, KeyCode::R},
        {SDLK_z, SDL_SCANCODE_Z, KeyCode::Z},
        {SDLK_0, SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDLK_9, SDL_SCANCODE_9, KeyCode::Alpha9},
        {SDLK_F11, SDL_SCANCODE_F11, KeyCode::F11},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
        {SDLK_UP, SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KeyCode::RightControl},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDLK_RALT, SDL_SCANCODE_RALT, KeyCode::RightAlt},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, KeyCode::LeftCommand},
        {SDLK_RGUI, SDL_SCANCODE_RGUI, KeyCode::RightCommand},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, KeyCode::Keypad9},
        // An AZERTY keyboard prints "a" where US keyboards have Q: the label wins.
        {SDLK_a, SDL_SCANCODE_Q, KeyCode::A},
        // A Cyrillic layout's "ф" sits where US keyboards have A: the place is used.
        {static_cast<SDL_Keycode>(0x0444), SDL_SCANCODE_A, KeyCode::A},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        EXPECT_EQ(engine::sdl::KeyCodeFromSdl(c.sym, c.scancode), c.expected);
    }
}

TEST_F(SdlInputTest, KeyRepeatIsNotAPress) {
    engine::sdl::HandleSdlInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    engine::sdl::HandleSdlInputEvent(KeyEvent(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE));
    // The key is up when the repeat arrives, so counting it as a press would set GetKeyDown; on a
    // key still held Input itself would hide the mistake.
    engine::sdl::HandleSdlInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE, 1));
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(SdlInputTest, MouseButtonsAndWindowPointsBecomeScreenPixelsFromTheBottom) {
    // SDL numbers middle 2 and right 3 while Input uses 2 and 1, so subtracting one would not
    // convert them. A y of 200 from the top becomes 960 - 200 = 760 from the bottom.
    engine::sdl::HandleSdlInputEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 200));
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(100, 960 - 200, 0));

    engine::sdl::HandleSdlInputEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 960));
    engine::sdl::HandleSdlInputEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 960));
    world.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(2));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec3(0, 0, 0));
}

TEST_F(SdlInputTest, FingersUseNormalisedWindowCoordinates) {
    const SDL_TouchID device = 3;
    // x becomes 0.25 * 540 = 135 and y becomes (1 - 0.75) * 960 = 240, flipped like the mouse.
    engine::sdl::HandleSdlInputEvent(FingerEvent(SDL_FINGERDOWN, device, 11, 0.25f, 0.75f));
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(135, 240));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    engine::sdl::HandleSdlInputEvent(FingerEvent(SDL_FINGERMOTION, device, 11, 0.5f, 0.5f));
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(270, 480));

    // The same finger number on another device is another finger.
    engine::sdl::HandleSdlInputEvent(FingerEvent(SDL_FINGERUP, device + 1, 11, 0.5f, 0.5f));
    // The lift carries its own position, so the touch ends at (540, 960), the top right corner,
    // and not at the (270, 480) of its last motion.
    engine::sdl::HandleSdlInputEvent(FingerEvent(SDL_FINGERUP, device, 11, 1.0f, 0.0f));
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(540, 960));
}

TEST_F(SdlInputTest, EventsSdlSynthesisedFromTheOtherDeviceAreDropped) {
    // SDL can turn a touch into a mouse event marked SDL_TOUCH_MOUSEID and a click into a finger
    // on SDL_MOUSE_TOUCHID. Taking these as well would count one contact twice, since Input
    // already lets a finger act as button 0.
    engine::sdl::HandleSdlInputEvent(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
    engine::sdl::HandleSdlInputEvent(FingerEvent(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f));
    world.Step();
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, LosingTheWindowFocusReleasesHeldKeys) {
    engine::sdl::HandleSdlInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A));
    world.Step();
    SDL_Event focus;
    std::memset(&focus, 0, sizeof focus);
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    engine::sdl::HandleSdlInputEvent(focus);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(SdlInputTest, AnEventPumpedInAFramesBeginFrameIsDownForThatFrameOnly) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    engine::sdl::InstallSdlInput();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "0");
    world.runtime().GetSystem<FakeWindow>();
    // An empty frame first, so events SDL queued while starting up get pumped before the press is
    // pushed.
    world.Step();

    SDL_Event press = KeyEvent(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE);
    SDL_Event release = KeyEvent(SDL_KEYUP, SDLK_SPACE, SDL_SCANCODE_SPACE);
    // SDL_PushEvent copies the event into the queue and returns 1 when it was added; 0 means an
    // event filter dropped it and a negative value an error.
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ASSERT_EQ(SDL_PushEvent(&release), 1);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    world.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
