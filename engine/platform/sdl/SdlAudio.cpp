#include "engine/platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <cstring>
#include <memory>

namespace engine::sdl {
namespace {

std::unique_ptr<AudioDevice> MakeSdlAudio() { return std::make_unique<SdlAudio>(); }

// Linked in, the SDL backend is how every mixer reaches the sound card unless it was handed another device.
[[maybe_unused]] const bool kDefaultDeviceInstalled = (AudioDevice::SetDefaultFactory(&MakeSdlAudio), true);

}  // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open(int frequency, int channels, Fill fill, void* user, std::string_view driver, std::string& error) {
    Close();
    const std::string driverName(driver);
    if (!driverName.empty()) {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
            const char* running = SDL_GetCurrentAudioDriver();
            if (!running || driverName != running) {
                error = "the audio driver '" + driverName + "' was asked for, but '" + (running ? running : "none") +
                        "' is already running";
                return false;
            }
        }
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driverName.c_str(), SDL_HINT_OVERRIDE);
    }
    const int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The driver choice is for this device only; later users of SDL choose for themselves again.
    if (!driverName.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0) {
        error = std::string("the audio subsystem did not start: ") + SDL_GetError();
        return false;
    }

    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels);
    // About 21 ms at 48 kHz: short enough that a kick is heard with its tap, long enough not to stutter.
    want.samples = 1024;
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    fill_ = fill;
    user_ = user;
    channels_ = channels;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to the hardware's format, so the fill always writes ours.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = std::string("no sound device could be opened: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        fill_ = nullptr;
        user_ = nullptr;
        return false;
    }
    device_ = device;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudio::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    fill_ = nullptr;
    user_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudio::Unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Callback(void* user, std::uint8_t* stream, int length) {
    auto* self = static_cast<SdlAudio*>(user);
    const int frames = length / static_cast<int>(sizeof(float)) / self->channels_;
    if (!self->fill_) {
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    // SDL hands us a byte buffer it allocated for float frames, so it is suitably aligned.
    self->fill_(self->user_, reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine::sdl
