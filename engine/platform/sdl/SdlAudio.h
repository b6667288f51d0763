#pragma once

#include "engine/audio/AudioDevice.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::sdl {

/// The sound card, through SDL: an output device that pulls interleaved 32-bit float frames from the
/// fill function on SDL's audio thread. SDL converts to whatever the hardware takes. It is every mixer's
/// default device while the SDL backend is linked in.
class SdlAudio final : public AudioDevice {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Starts the audio subsystem and the default output device, and starts pulling. `driver` names an
    /// SDL audio driver to use instead of SDL's own choice ("dummy", "disk"); it only takes effect when
    /// no other part of the program has the audio subsystem running. False, with `error` set and
    /// nothing left open, when there is no device.
    bool Open(int frequency, int channels, Fill fill, void* user, std::string_view driver, std::string& error) override;
    void Close() override;
    bool isOpen() const override { return device_ != 0; }
    bool pullsSamples() const override { return isOpen(); }

    void Lock() override;
    void Unlock() override;

private:
    static void Callback(void* user, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    int channels_ = 2;
    Fill fill_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace engine::sdl
