/*
 * Turns controller events into the key and mouse events that Input reads. HandleEvent records a
 * stick or button change in that pad's entry in pads_; Publish then merges the entries, compares
 * the result with held_ and posts only the differences. open_ keeps the SDL handles and pads_ what
 * is pressed, both keyed by SDL's instance id, so focus loss can forget the presses while the
 * controllers stay open.
 */
#include "engine/platform/sdl/SdlGamepads.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/sdl/SdlEvents.h"

#include <SDL.h>

#include <string>

namespace engine::sdl {
namespace {

// Indexed by Direction, so the order must stay left, right, up, down.
constexpr KeyCode kDirectionKeys[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};

void Deliver(const InputEvent& event) {
    if (Runtime* runtime = Runtime::TryCurrent()) runtime->GetSystem<Input>().Post(event);
}

// SDL may have no name for a controller and return null, which a std::string must not be built
// from.
std::string NameOf(SDL_GameController* controller) {
    const char* name = SDL_GameControllerName(controller);
    return name ? name : "a gamepad";
}

}  // namespace

SdlGamepads::SdlGamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("[Input] gamepads are not available: ") + SDL_GetError());
        return;
    }
    // Tells the destructor that there is a handler and a subsystem reference to give back; after a
    // failed start there is neither.
    started_ = true;
    handlerId_ = AddEventHandler([this](const SDL_Event& event) { HandleEvent(event); });
    // SDL also queues an added event for each of these; Open skips a controller already open.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_IsGameController(index)) Open(index);
    }
}

SdlGamepads::~SdlGamepads() {
    if (!started_) return;
    // The handler captures this, so it has to go before the object does. The controllers are then
    // closed while their subsystem is still running.
    RemoveEventHandler(handlerId_);
    for (const auto& [instanceId, controller] : open_) SDL_GameControllerClose(controller);
    open_.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// A device index shifts as pads come and go, so it is only used to open the pad; the instance id
// stays the same while the pad is connected.
void SdlGamepads::Open(int deviceIndex) {
    const SDL_JoystickID instanceId = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instanceId < 0 || open_.contains(instanceId)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning(std::string("[Input] a gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    open_[instanceId] = controller;
    Log::Info("[Input] gamepad connected: " + NameOf(controller));
}

void SdlGamepads::Close(std::int32_t instanceId) {
    if (auto found = open_.find(instanceId); found != open_.end()) {
        Log::Info("[Input] gamepad disconnected: " + NameOf(found->second));
        SDL_GameControllerClose(found->second);
        open_.erase(found);
    }
    // Dropping the state and publishing releases what this pad alone held; a key that another pad
    // still holds stays down.
    pads_.erase(instanceId);
    Publish();
}

void SdlGamepads::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        // For an added event `which` is a device index, for a removed one an instance id, matching
        // what Open and Close each take.
        case SDL_CONTROLLERDEVICEADDED: Open(event.cdevice.which); return;
        case SDL_CONTROLLERDEVICEREMOVED: Close(event.cdevice.which); return;
        case SDL_CONTROLLERAXISMOTION: {
            // The first event from a pad creates its entry, with everything at rest.
            PadState& pad = pads_[event.caxis.which];
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stickX = event.caxis.value;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stickY = event.caxis.value;
            Publish();
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadState& pad = pads_[event.cbutton.which];
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: pad.dpad[kLeft] = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: pad.dpad[kRight] = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: pad.dpad[kUp] = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: pad.dpad[kDown] = down; break;
                case SDL_CONTROLLER_BUTTON_A: pad.south = down; break;
                case SDL_CONTROLLER_BUTTON_START: pad.start = down; break;
                default: return;
            }
            Publish();
            return;
        }
        case SDL_WINDOWEVENT:
            // Input lets go of everything itself; the pads start again from nothing held, so a stick
            // still pushed when the focus comes back counts once it moves.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                pads_.clear();
                // Cleared along with pads_, so a button-up arriving later finds nothing held and
                // posts nothing.
                held_ = {};
            }
            return;
        default: return;
    }
}

// With two pads: the first holds left (KeyDown), the second joins in (nothing), the first lets go
// (nothing), the second lets go (KeyUp).
void SdlGamepads::Publish() {
    Held now;
    for (const auto& [instanceId, pad] : pads_) {
        // SDL's stick y grows downward.
        now.directions[kLeft] = now.directions[kLeft] || pad.dpad[kLeft] || pad.stickX < -kDeadZone;
        // The comparison is strict: 8000 still counts as rest, 8001 holds the right arrow.
        now.directions[kRight] = now.directions[kRight] || pad.dpad[kRight] || pad.stickX > kDeadZone;
        now.directions[kUp] = now.directions[kUp] || pad.dpad[kUp] || pad.stickY < -kDeadZone;
        now.directions[kDown] = now.directions[kDown] || pad.dpad[kDown] || pad.stickY > kDeadZone;
        now.south = now.south || pad.south;
        now.start = now.start || pad.start;
    }
    for (int direction = 0; direction < kDirectionCount; ++direction) {
        if (now.directions[direction] == held_.directions[direction]) continue;
        InputEvent event;
        event.type = now.directions[direction] ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = kDirectionKeys[direction];
        Deliver(event);
    }
    const auto deliverKey = [](KeyCode key, bool down) {
        InputEvent event;
        event.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        event.key = key;
        Deliver(event);
    };
    // `now` starts out blank, so the flag is carried over; without it a release could not tell
    // that a mouse press has to be ended too.
    now.southClicked = held_.southClicked;
    if (now.south != held_.south) {
        deliverKey(KeyCode::GamepadSouth, now.south);
        // A press clicks when clicks are on as it begins, and its release follows the press.
        if (now.south) now.southClicked = Input::gamepadSouthClicks();
        if (now.southClicked) {
            // No position: the press lands where the pointer already is.
            InputEvent event;
            event.type = now.south ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            event.button = 0;
            Deliver(event);
        }
        // Cleared only after the MouseUp above has been posted, since that depends on it.
        if (!now.south) now.southClicked = false;
    }
    if (now.start != held_.start) deliverKey(KeyCode::GamepadStart, now.start);
    held_ = now;
}

}  // namespace engine::sdl
