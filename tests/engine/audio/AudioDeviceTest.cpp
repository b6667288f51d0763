#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/headless/SilentAudioDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::AudioClip;
using engine::AudioDevice;
using engine::Mixer;

namespace {

// What a FakeDevice saw; kept by the test, since the mixer owns (and may destroy) the device.
struct DeviceLog {
    int frequency = 0;
    int channels = 0;
    std::string driver;
    AudioDevice::Fill fill = nullptr;
    void* user = nullptr;
    bool open = false;
    int locks = 0;
    int unlocks = 0;
};

// A device the test drives by hand: it "pulls" whenever the test calls the fill function it was given.
class FakeDevice final : public AudioDevice {
public:
    explicit FakeDevice(DeviceLog& log) : log_(log) {}
    bool Open(int frequency, int channels, Fill fill, void* user, std::string_view driver, std::string&) override {
        log_ = DeviceLog{frequency, channels, std::string(driver), fill, user, true, log_.locks, log_.unlocks};
        return true;
    }
    void Close() override { log_.open = false; }
    bool isOpen() const override { return log_.open; }
    bool pullsSamples() const override { return log_.open; }
    void Lock() override { ++log_.locks; }
    void Unlock() override { ++log_.unlocks; }

private:
    DeviceLog& log_;
};

std::shared_ptr<const AudioClip> Constant(float value, int frames) {
    return AudioClip::FromSamples("constant", 1, std::vector<float>(static_cast<std::size_t>(frames), value));
}

}  // namespace

TEST(AudioDevice, TheMixerPlaysThroughTheDeviceItIsHandedAndLetsItKeepTheClock) {
    DeviceLog log;
    Mixer mixer;
    mixer.SetDevice(std::make_unique<FakeDevice>(log));
    ASSERT_TRUE(mixer.OpenDevice("fake"));
    EXPECT_TRUE(mixer.deviceOpen());
    EXPECT_EQ(log.frequency, Mixer::kFrequency);
    EXPECT_EQ(log.channels, Mixer::kChannels);
    EXPECT_EQ(log.driver, "fake");
    ASSERT_NE(log.fill, nullptr);

    // A tenth of a second of sound.
    Mixer::VoiceSettings settings;
    settings.volume = 0.5f;
    const Mixer::VoiceId voice = mixer.Play(Constant(0.8f, Mixer::kFrequency / 10), settings);
    ASSERT_NE(voice, 0u);
    EXPECT_GT(log.locks, 0);
    EXPECT_EQ(log.locks, log.unlocks);

    // What the device pulls is the mixed sound, on both channels.
    float out[2 * Mixer::kChannels] = {};
    log.fill(log.user, out, 2);
    for (float sample : out) EXPECT_FLOAT_EQ(sample, 0.4f);

    // A whole second of frames passes, but only the device's pulling moves the sound on.
    mixer.BeginFrame(1.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_NEAR(mixer.Position(voice), 2.0 / Mixer::kFrequency, 1e-9);

    // Closed, the frame clock takes over again.
    mixer.CloseDevice();
    EXPECT_FALSE(log.open);
    mixer.BeginFrame(1.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioDevice, HandingTheMixerAnotherDeviceClosesTheOneItHad) {
    DeviceLog first;
    DeviceLog second;
    Mixer mixer;
    mixer.SetDevice(std::make_unique<FakeDevice>(first));
    ASSERT_TRUE(mixer.OpenDevice());
    mixer.SetDevice(std::make_unique<FakeDevice>(second));
    EXPECT_FALSE(first.open);
    EXPECT_FALSE(mixer.deviceOpen());
    ASSERT_TRUE(mixer.OpenDevice());
    EXPECT_TRUE(second.open);
}

TEST(SilentAudioDevice, OpensWithoutASoundCardAndLeavesTheMixerOnTheFrameClock) {
    Mixer mixer;
    mixer.SetDevice(std::make_unique<engine::headless::SilentAudioDevice>());
    ASSERT_TRUE(mixer.OpenDevice("no-such-driver"));
    EXPECT_TRUE(mixer.deviceOpen());

    // A tenth of a second, played at 1/60 s a frame, is over in the sixth frame's step.
    const Mixer::VoiceId voice = mixer.Play(Constant(0.8f, Mixer::kFrequency / 10), Mixer::VoiceSettings{});
    for (int frame = 0; frame < 5; ++frame) mixer.BeginFrame(1.0f / 60.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.BeginFrame(1.0f / 60.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    mixer.CloseDevice();
    EXPECT_FALSE(mixer.deviceOpen());
}
