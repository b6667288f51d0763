#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine::headless {

/// A sound device that plays nothing, for runs without a sound card: it opens with any driver name,
/// starts nothing of SDL, never calls its fill function and pulls no samples, so a mixer on it keeps
/// moving its sounds on with the frame time, as it does with no device at all.
class SilentAudioDevice final : public AudioDevice {
public:
    bool Open(int frequency, int channels, Fill fill, void* user, std::string_view driver, std::string& error) override;
    void Close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool pullsSamples() const override { return false; }
    void Lock() override {}
    void Unlock() override {}

private:
    bool open_ = false;
};

}  // namespace engine::headless
