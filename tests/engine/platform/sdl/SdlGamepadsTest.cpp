#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlGamepads.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/testing/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using engine::Input;
using engine::KeyCode;
using engine::Vec2;
using engine::sdl::SdlGamepads;
using engine::testing::World;

namespace {

// Stands in for the window: pumps SDL's queue from its BeginFrame, after the input system.
class FakeWindow : public engine::System {
public:
    // Places the pump behind Input within the frame, so what a test reads after Step comes from
    // the events it just pushed.
    int order() const override { return Input::kOrder + 10; }
    void BeginFrame(float) override { engine::sdl::PumpEvents(); }
};

// SDL_Event is a union, so it is cleared as a whole before the fields that belong to its type are
// filled in. The pad id is SDL's instance id, which keeps two pads apart.
SDL_Event Axis(SDL_JoystickID pad, SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = pad;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    return event;
}

SDL_Event Button(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.which = pad;
    event.cbutton.button = static_cast<Uint8>(button);
    event.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return event;
}

// For a removal SDL puts the instance id in cdevice.which, so it matches the id used by the axis
// and button events.
SDL_Event Removed(SDL_JoystickID pad) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_CONTROLLERDEVICEREMOVED;
    event.cdevice.which = pad;
    return event;
}

class Gamepads : public ::testing::Test {
protected:
    void SetUp() override {
        // The result is not needed; the call is made so that the pump exists before the first
        // frame.
        world_.runtime().GetSystem<FakeWindow>();
        engine::sdl::InstallSdlInput();
        world_.runtime().GetSystem<SdlGamepads>();
        // Whatever SDL queued as the subsystem started is not part of the test.
        world_.Step();
    }

    // Pushes the events through SDL's queue; the next frame pumps them.
    void Frame(const std::vector<SDL_Event>& events) {
        // The loop copies each event because SDL_PushEvent takes a non-const pointer. It returns 1
        // when the event was queued, 0 when it was filtered out and a negative value on failure. A
        // failed ASSERT here leaves Frame but not the calling test.
        for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        world_.Step();
    }

    World world_;
};

TEST_F(Gamepads, TheLeftStickPastTheDeadZoneAndTheDpadHoldTheArrowKeys) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        float horizontal;
        float vertical;
    };
    // The dead zone is 8000 and is itself still at rest: 8001 counts and 8000 does not, on either
    // side. Past it the stick acts like a key, so 20000 already gives a full 1. SDL's vertical
    // axis grows downwards, so a negative value means up. Two pads pulling apart hold both arrow
    // keys, which cancel to 0.
    const Case cases[] = {
        {"stick left, just past the dead zone", {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -8001)}, -1.0f, 0.0f},
        {"stick left, at the dead zone", {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -8000)}, 0.0f, 0.0f},
        {"stick right, at the dead zone", {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 8000)}, 0.0f, 0.0f},
        {"stick right, just past the dead zone", {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 8001)}, 1.0f, 0.0f},
        {"stick pushed away is up", {Axis(1, SDL_CONTROLLER_AXIS_LEFTY, -32768)}, 0.0f, 1.0f},
        {"stick pulled back is down", {Axis(1, SDL_CONTROLLER_AXIS_LEFTY, 32767)}, 0.0f, -1.0f},
        {"stick diagonal",
         {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 20000), Axis(1, SDL_CONTROLLER_AXIS_LEFTY, 20000)},
         1.0f,
         -1.0f},
        {"the right stick does not move the rabbit", {Axis(1, SDL_CONTROLLER_AXIS_RIGHTX, -32768)}, 0.0f, 0.0f},
        {"d-pad left", {Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)}, -1.0f, 0.0f},
        {"d-pad right", {Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true)}, 1.0f, 0.0f},
        {"d-pad up", {Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, true)}, 0.0f, 1.0f},
        {"d-pad down", {Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true)}, 0.0f, -1.0f},
        {"two pads pulling apart",
         {Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -20000), Axis(2, SDL_CONTROLLER_AXIS_LEFTX, 20000)},
         0.0f,
         0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame(c.events);
        EXPECT_EQ(Input::GetAxis("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxis("Vertical"), c.vertical);
        // Back to rest before the next case: everything the case held lets go.
        Frame({Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0), Axis(1, SDL_CONTROLLER_AXIS_LEFTY, 0),
               Axis(2, SDL_CONTROLLER_AXIS_LEFTX, 0), Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false),
               Button(1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false), Button(1, SDL_CONTROLLER_BUTTON_DPAD_UP, false),
               Button(1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false)});
        // The right stick is not put back by the frame above; it holds no key, so it cannot
        // disturb this check or the later cases.
        EXPECT_FALSE(Input::anyKey());
    }
}

TEST_F(Gamepads, ADirectionIsHeldWhileAnyPadOrControlStillHoldsIt) {
    Frame({Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -20000), Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
    // The d-pad lets go while pad 1's stick still points left, so the key stays down and no
    // release is reported. Pad 2 joins in the same frame.
    Frame({Button(1, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false), Axis(2, SDL_CONTROLLER_AXIS_LEFTX, -20000)});
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftArrow));
    // Now pad 2 alone keeps the key down.
    Frame({Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 0)});
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
    // Pulling out the last pad that holds it lets go.
    Frame({Removed(2)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(Gamepads, TheSouthButtonIsAPressOfMouseButtonZeroWhereThePointerIs) {
    // Puts the pointer somewhere recognisable, to show that the button clicks there and does not
    // move it.
    Input::Current().MoveMouse(Vec2{120.0f, 300.0f});
    Frame({Button(1, SDL_CONTROLLER_BUTTON_A, true)});
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition().x, 120.0f);
    EXPECT_EQ(Input::mousePosition().y, 300.0f);
    // A frame without events: the button stays held, but the press itself counts for one frame.
    Frame({});
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    Frame({Button(1, SDL_CONTROLLER_BUTTON_A, false)});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The other face buttons do nothing.
    Frame({Button(1, SDL_CONTROLLER_BUTTON_B, true), Button(1, SDL_CONTROLLER_BUTTON_X, true)});
    EXPECT_FALSE(Input::anyKey());
}

// The south button is also its own key, always; it clicks as well only while clicks are on as it goes
// down (a play switches them off to read the key), and its release follows what its press was. The
// Start button is a key of its own.
TEST_F(Gamepads, TheSouthButtonIsAKeyThatClicksOnlyWhenClicksAreOnAsItGoesDown) {
    struct Case {
        const char* name;
        bool clicksAtPress;
        bool clicksAtRelease;
    };
    // The last two cases change the setting between press and release. Switched off while held,
    // the mouse release must still come, or the mouse button would stay stuck. Switched on while
    // held, there was no mouse press, so there must be no release either.
    for (const Case c : {Case{"clicks on", true, true}, Case{"clicks off", false, false},
                         Case{"switched off while held", true, false}, Case{"switched on while held", false, true}}) {
        SCOPED_TRACE(c.name);
        Input::SetGamepadSouthClicks(c.clicksAtPress);
        Frame({Button(1, SDL_CONTROLLER_BUTTON_A, true)});
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::GamepadSouth));
        EXPECT_EQ(Input::GetMouseButtonDown(0), c.clicksAtPress);
        Input::SetGamepadSouthClicks(c.clicksAtRelease);
        Frame({Button(1, SDL_CONTROLLER_BUTTON_A, false)});
        EXPECT_TRUE(Input::GetKeyUp(KeyCode::GamepadSouth));
        // Compared with the setting at the press, not the one in force now.
        EXPECT_EQ(Input::GetMouseButtonUp(0), c.clicksAtPress);
        Frame({});
        EXPECT_FALSE(Input::GetMouseButton(0));
    }
    // Clicks are turned on again so that the Start check means something: even then Start must not
    // act as a mouse button.
    Input::SetGamepadSouthClicks(true);
    Frame({Button(1, SDL_CONTROLLER_BUTTON_START, true)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::GamepadStart));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame({Button(1, SDL_CONTROLLER_BUTTON_START, false)});
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::GamepadStart));
}

TEST_F(Gamepads, AfterTheFocusComesBackAPushedStickCountsAgain) {
    Frame({Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 20000)});
    ASSERT_TRUE(Input::GetKey(KeyCode::RightArrow));
    SDL_Event lost;
    std::memset(&lost, 0, sizeof lost);
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Losing the focus releases held keys although the stick has not moved and no axis event says
    // so.
    Frame({lost});
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    // The stick was past the dead zone before and still is. A new key press appears only if the
    // loss of focus also cleared what was remembered about the pad; otherwise 21000 after 20000
    // would look like no change.
    Frame({Axis(1, SDL_CONTROLLER_AXIS_LEFTX, 21000)});
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
}

// A virtual controller goes through SDL's own game-controller layer, from being plugged in to being
// pulled out.
TEST_F(Gamepads, AControllerPluggedInIsOpenedPlayedAndClosedWhenPulledOut) {
    SdlGamepads& pads = world_.runtime().GetSystem<SdlGamepads>();
    // Returns a device index, or a negative value on failure. The index is a place in SDL's device
    // list, unlike the instance id that events carry.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // SDL announces the new device through its queue, so a frame has to pump it before the
    // controller can be open.
    Frame({});
    ASSERT_EQ(pads.openCount(), 1);
    // SDL finds a joystick by instance id only once it has been opened, so this also relies on
    // SdlGamepads having done that in the frame before.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -30000);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // The virtual values become controller events when SDL updates its joysticks during the pump.
    Frame({});
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // Pulled out with the stick pushed and the button down, so no release events were asked for;
    // the removal itself has to let go of both.
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    Frame({});
    EXPECT_EQ(pads.openCount(), 0);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

}  // namespace
