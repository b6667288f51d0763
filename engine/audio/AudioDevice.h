#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A sound output the mixer plays through: while open it pulls interleaved 32-bit float frames from a
/// fill function, on a thread of its own. The platform backends implement it (the sound card through
/// SDL, a silent one for headless runs). Open, Close, Lock and Unlock are for the main thread.
class AudioDevice {
public:
    /// Called on the device's thread with the device locked: write `frames` frames to `out`. It must not
    /// allocate, block or log.
    using Fill = void (*)(void* user, float* out, int frames);
    /// Makes the device a mixer uses when it was handed none.
    using Factory = std::unique_ptr<AudioDevice> (*)();

    virtual ~AudioDevice() = default;

    /// Starts the device at `frequency` frames a second with `channels` interleaved channels and starts
    /// pulling from `fill`. `driver` names a driver of the backend to use instead of its own choice; an
    /// empty name lets the backend choose. False, with `error` set and nothing left open, when it cannot.
    virtual bool Open(int frequency, int channels, Fill fill, void* user, std::string_view driver,
                      std::string& error) = 0;
    /// Stops pulling and closes the device; waits for a running fill to return. Safe when not open.
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
    /// True while the device consumes samples on its own clock, so that what it has played is what
    /// moves the sounds on. False when closed, and always for a device that plays nothing: a mixer then
    /// moves its sounds on with the frame time.
    virtual bool pullsSamples() const = 0;

    /// While locked, the fill function does not run.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    /// The platform's sound card, which a backend installs when the program starts (the SDL backend
    /// does); null when none is built in.
    static std::unique_ptr<AudioDevice> CreateDefault();
    /// Installs the factory `CreateDefault` uses; the last one installed wins.
    static void SetDefaultFactory(Factory factory);
};

}  // namespace engine
