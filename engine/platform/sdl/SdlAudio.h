#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::sdl {

/// The sound card, through SDL: an output device that pulls interleaved 32-bit float frames from a fill
/// function on SDL's audio thread. SDL converts to whatever the hardware takes. Open, Close, Lock and
/// Unlock are for the main thread.
class SdlAudio {
public:
    /// Called on the audio thread with the device locked: write `frames` frames to `out`. It must not
    /// allocate, block or log.
    using Fill = void (*)(void* user, float* out, int frames);

    SdlAudio() = default;
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// Starts the audio subsystem and the default output device, and starts pulling. `driver` names an
    /// SDL audio driver to use instead of SDL's own choice ("dummy", "disk"); it only takes effect when
    /// no other part of the program has the audio subsystem running. False, with `error` set and
    /// nothing left open, when there is no device.
    bool Open(int frequency, int channels, Fill fill, void* user, std::string_view driver, std::string& error);
    /// Stops pulling and closes the device; waits for a running fill to return. Safe when not open.
    void Close();
    bool isOpen() const { return device_ != 0; }

    /// While locked, the fill function does not run.
    void Lock();
    void Unlock();

private:
    static void Callback(void* user, std::uint8_t* stream, int length);

    std::uint32_t device_ = 0;
    int channels_ = 2;
    Fill fill_ = nullptr;
    void* user_ = nullptr;
};

}  // namespace engine::sdl
