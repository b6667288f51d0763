#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

/// The engine's software mixer: every playing voice (a clip with its own position, pitch, volume and
/// loop switch) summed into one stereo float stream at 48000 Hz. Pitch is the resampling rate (2 plays
/// an octave up in half the time; linear interpolation between samples), volume scales the samples, a
/// looping voice wraps to its start, a voice that reaches its end stops by itself. Each voice may name
/// an owner (an `AudioSource`), so a source's volume, pitch, pause and stop reach all its sounds.
///
/// Clock. Without a sound device that plays (headless, tests, no card) the voices advance with the
/// engine's unscaled frame time at the start of every frame, as a device would play them: a clip of L
/// seconds started during frame N is still playing in frames N .. N + k - 1 and stopped from frame
/// N + k, where k is the smallest whole number with k * frameTime * pitch >= L. With a device open that
/// pulls samples (`AudioDevice::pullsSamples`) they advance as the device consumes them instead. Time
/// scale does not slow sound, as it does not slow a speaker.
///
/// Threads. The methods are for the main thread; `Mix` runs on the audio thread with the device locked,
/// and allocates nothing. The main thread holds the clips' shared ownership, so the audio thread never
/// frees one.
///
/// At most kMaxVoices sounds play at once; a sound started beyond that is dropped with one warning.
class Mixer : public System {
public:
    static constexpr int kFrequency = AudioClip::kFrequency;
    static constexpr int kChannels = 2;
    static constexpr int kMaxVoices = 64;
    static constexpr float kMaxPitch = 3.0f;

    /// Names one started sound; 0 names none. An id of a finished sound stays harmless: queries answer
    /// "not playing" and changes do nothing.
    using VoiceId = std::uint64_t;

    /// Which of the player's two volumes a sound follows: the music's or the sound effects'.
    enum class Bus { Effects, Music };
    static constexpr int kBusCount = 2;

    struct VoiceSettings {
        /// 0 .. 1, the owner's volume.
        float volume = 1.0f;
        /// A factor on `volume` that stays with this voice (a one-shot's volume scale), 0 or more.
        float volumeScale = 1.0f;
        /// 0 .. kMaxPitch; 0 holds the sound where it is.
        float pitch = 1.0f;
        bool loop = false;
        /// Seconds into the clip to start from.
        double startSeconds = 0.0;
        /// The owner's id, for the owner operations below; 0 for none.
        std::uint64_t owner = 0;
        Bus bus = Bus::Effects;
    };

    Mixer();
    ~Mixer() override;

    int order() const override { return -150; }

    /// The current runtime's mixer (created on first use).
    static Mixer& Current();

    /// Opens the sound device and plays through it from now on: the one handed to `SetDevice`, else the
    /// platform's sound card (`AudioDevice::CreateDefault`). Without one (no backend, no driver, no card, a
    /// driver that fails), logs one "[Audio] ..." warning and returns false; the mixer then stays on the
    /// frame clock and is silent. `driver` picks a driver of the device by name (see `AudioDevice::Open`).
    bool OpenDevice(std::string_view driver = {});
    /// Closes the device (if open); the voices go on with the frame clock.
    void CloseDevice();
    bool deviceOpen() const { return device_ && device_->isOpen(); }
    /// Closes the current device and uses `device` from the next `OpenDevice` on; null goes back to the
    /// platform's sound card. A device that pulls no samples (the headless one) leaves the voices on the
    /// frame clock.
    void SetDevice(std::unique_ptr<AudioDevice> device);

    /// Starts a sound; 0 when `clip` is null or every voice is busy.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings);
    void Stop(VoiceId voice);
    /// True while the sound has not reached its end, was not stopped and is not paused.
    bool IsPlaying(VoiceId voice) const;
    /// The same, paused or not.
    bool IsActive(VoiceId voice) const;
    /// Seconds into its clip (0 for a sound that is over).
    double Position(VoiceId voice) const;
    void Seek(VoiceId voice, double seconds);
    void SetLoop(VoiceId voice, bool loop);

    // The same for every sound of one owner.
    void StopOwner(std::uint64_t owner);
    bool IsOwnerPlaying(std::uint64_t owner) const;
    /// Each voice's volume becomes `volume` times its own scale.
    void SetOwnerVolume(std::uint64_t owner, float volume);
    void SetOwnerPitch(std::uint64_t owner, float pitch);
    void SetOwnerPaused(std::uint64_t owner, bool paused);

    /// A factor on everything, 0 .. 1 (the listener's volume).
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);

    /// A factor, 0 .. 1 (clamped), on every sound of one bus, those playing included, from the next
    /// mixed sample on: the player's music and effects volumes. Both start at 1.
    float busVolume(Bus bus) const { return busVolumes_[static_cast<std::size_t>(bus)]; }
    void SetBusVolume(Bus bus, float volume);

    /// Silences everything while the voices go on playing unheard, so a sound muted halfway is that much
    /// further on when it is heard again. Independent of `masterVolume()`.
    bool muted() const { return muted_; }
    void SetMuted(bool muted);

    /// Holds every voice where it is (the game is paused: its window lost the focus): nothing is heard
    /// and nothing moves on, whatever clock drives the voices, until it is switched off again, when each
    /// voice goes on from where it was. A voice's own pause is kept apart and left as it was.
    bool paused() const { return paused_; }
    void SetPaused(bool paused);

    /// Sounds started and not yet over (paused ones included).
    int activeVoiceCount() const;

    /// Moves every unpaused voice on by `seconds` of playback without producing samples: the frame
    /// clock. The mixer calls it itself while no device pulls samples.
    void Advance(double seconds);
    /// Sums every unpaused voice into `frames` interleaved stereo frames at `out` (overwritten), and
    /// moves them on. The device's fill function; tests and benchmarks may call it while no device is
    /// open.
    void Mix(float* out, int frames);

    void BeginFrame(float unscaledDeltaTime) override;
    /// A held game (`Runtime::Hold`, the player's pause) holds every voice as `SetPaused` does, apart
    /// from it: the window's pause and the game's own hold each keep their own say.
    void OnHoldChanged(bool held) override;
    bool held() const { return held_; }

private:
    struct Voice {
        /// Read by the audio thread; null marks a free slot.
        const AudioClip* clip = nullptr;
        std::uint32_t generation = 0;
        bool finished = false;
        bool loop = false;
        bool paused = false;
        /// In sample frames of the clip.
        double position = 0.0;
        float pitch = 1.0f;
        float volume = 1.0f;
        float volumeScale = 1.0f;
        std::uint64_t owner = 0;
        Bus bus = Bus::Effects;
    };

    class Lock;

    static void FillDevice(void* user, float* out, int frames);
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    /// Frees the slots of sounds that are over (main thread; drops their clips).
    void Collect();
    void Release(int index);

    std::array<Voice, kMaxVoices> voices_;
    /// The owning references of the clips the voices play; main thread only.
    std::array<std::shared_ptr<const AudioClip>, kMaxVoices> clips_;
    float masterVolume_ = 1.0f;
    /// Written under the device lock; the audio thread reads them in `Mix`.
    std::array<float, kBusCount> busVolumes_{1.0f, 1.0f};
    /// Written under the device lock; the audio thread reads them in `Mix`.
    bool muted_ = false;
    bool paused_ = false;
    bool held_ = false;
    bool warnedFull_ = false;
    /// Main thread only; the audio thread reaches the mixer through the fill function alone.
    std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
