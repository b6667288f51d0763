/*
 * Plays many sounds at once from a fixed table of voices. While a device pulls samples, its thread
 * moves the voices on through FillDevice and Mix; otherwise BeginFrame does so with the frame
 * time, through Advance. The other methods take Lock around their work on voices, while Mix relies
 * on the device being locked already. A voice that ends or is stopped is only marked finished;
 * Collect, or a Play that reuses the slot, drops its clip later, so the audio thread frees no
 * samples. Ids join a slot index with a generation, which lets Find reject an id whose sound is
 * gone.
 */
#include "engine/audio/Mixer.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The frame clock sums float frame times; a sound this close to its end (in sample frames) is over, so
// a clip of a whole number of frames ends on the frame it should.
constexpr double kEndEpsilon = 1.0e-3;

// The low 32 bits of a voice id are the slot index, the high 32 bits the generation.
constexpr std::uint64_t kIndexMask = 0xffffffffu;

// A NaN would pass through a plain clamp and spoil the voice's position for good, so anything not
// finite becomes the normal rate.
float ClampPitch(float pitch) { return std::isfinite(pitch) ? Mathf::Clamp(pitch, 0.0f, Mixer::kMaxPitch) : 1.0f; }
float ClampVolume(float volume) { return std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f; }
// There is no upper limit: a scale of 2 doubles the sound, and Mix clamps the final sum.
float ClampScale(float scale) { return std::isfinite(scale) ? std::max(scale, 0.0f) : 1.0f; }

}  // namespace

// Holds the audio thread off the voices while the main thread changes them; nothing to hold when the
// frame clock is the only one moving them.
class Mixer::Lock {
public:
    // Find and Release take no lock themselves, so their callers must hold one of these for as
    // long as they use the voice.
    explicit Lock(const Mixer& mixer) : device_(mixer.device_.get()) {
        if (device_) device_->Lock();
    }
    ~Lock() {
        if (device_) device_->Unlock();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    AudioDevice* device_;
};

Mixer::Mixer() = default;

// Close waits for a running fill, so the device's thread is out of Mix before the voices and clips
// are destroyed.
Mixer::~Mixer() { CloseDevice(); }

Mixer& Mixer::Current() { return Runtime::Current().GetSystem<Mixer>(); }

bool Mixer::OpenDevice(std::string_view driver) {
    // An open device is kept as it is, whatever driver is named.
    if (deviceOpen()) return true;
    if (!device_) device_ = AudioDevice::CreateDefault();
    if (!device_) {
        Log::Warning("[Audio] no sound device is built in; the game runs without sound");
        return false;
    }
    std::string error;
    // After a failure the device object stays, so a later call can try again with it; until then
    // the frame clock moves the sounds.
    if (!device_->Open(kFrequency, kChannels, &Mixer::FillDevice, this, driver, error)) {
        Log::Warning("[Audio] " + error + "; the game runs without sound");
        return false;
    }
    return true;
}

void Mixer::CloseDevice() {
    if (device_) device_->Close();
}

void Mixer::SetDevice(std::unique_ptr<AudioDevice> device) {
    // The old device must stop calling Mix before it is replaced. The new one is not opened here;
    // that takes a call to OpenDevice.
    CloseDevice();
    device_ = std::move(device);
}

void Mixer::FillDevice(void* user, float* out, int frames) { static_cast<Mixer*>(user)->Mix(out, frames); }

Mixer::Voice* Mixer::Find(VoiceId voice) {
    if (voice == 0) return nullptr;
    const std::uint64_t index = voice & kIndexMask;
    if (index >= static_cast<std::uint64_t>(kMaxVoices)) return nullptr;
    Voice& slot = voices_[index];
    // A finished voice counts as gone even while its slot still holds the clip. Id 8589934595 is
    // generation 2 in slot 3; once that slot is reused with generation 3, the id finds nothing.
    if (!slot.clip || slot.finished || slot.generation != static_cast<std::uint32_t>(voice >> 32)) return nullptr;
    return &slot;
}

const Mixer::Voice* Mixer::Find(VoiceId voice) const { return const_cast<Mixer*>(this)->Find(voice); }

// The generation is left alone, so the next Play in this slot counts on from it and old ids stay
// stale.
void Mixer::Release(int index) {
    voices_[index].clip = nullptr;
    voices_[index].finished = false;
    clips_[index].reset();
}

void Mixer::Collect() {
    Lock lock(*this);
    for (int i = 0; i < kMaxVoices; ++i) {
        if (voices_[i].clip && voices_[i].finished) Release(i);
    }
}

Mixer::VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->frames() <= 0) return 0;
    Lock lock(*this);
    int free = -1;
    for (int i = 0; i < kMaxVoices && free < 0; ++i) {
        // A finished slot is free even before Collect has emptied it, so a sound stopped this
        // frame makes room at once.
        if (!voices_[i].clip || voices_[i].finished) free = i;
    }
    if (free < 0) {
        // Warns once per mixer, not for each dropped sound.
        if (!warnedFull_) {
            warnedFull_ = true;
            Log::Warning("[Audio] " + std::to_string(kMaxVoices) + " sounds are playing at once; '" + clip->name() +
                         "' and further sounds beyond that are dropped");
        }
        return 0;
    }
    if (voices_[free].clip) Release(free);
    Voice& voice = voices_[free];
    // Skips 0 when the count wraps, so the id of slot 0 can never be 0, the value that means no
    // voice.
    voice.generation = voice.generation == 0xffffffffu ? 1 : voice.generation + 1;
    voice.finished = false;
    voice.loop = settings.loop;
    voice.paused = false;
    const double frames = static_cast<double>(clip->frames());
    // A start past the end lands on the last frame: 2 seconds into a clip of 48000 frames gives
    // 96000, held to 47999.
    voice.position = std::clamp(settings.startSeconds * kFrequency, 0.0, frames - 1.0);
    voice.pitch = ClampPitch(settings.pitch);
    voice.volume = ClampVolume(settings.volume);
    voice.volumeScale = ClampScale(settings.volumeScale);
    voice.owner = settings.owner;
    voice.bus = settings.bus;
    // The voice keeps a bare pointer and clips_ the reference that keeps it valid, so the pointer
    // is taken before the move empties `clip`.
    voice.clip = clip.get();
    clips_[free] = std::move(clip);
    return (static_cast<VoiceId>(voice.generation) << 32) | static_cast<VoiceId>(free);
}

void Mixer::Stop(VoiceId voice) {
    Lock lock(*this);
    if (Voice* found = Find(voice)) found->finished = true;
}

bool Mixer::IsPlaying(VoiceId voice) const {
    Lock lock(*this);
    const Voice* found = Find(voice);
    return found && !found->paused;
}

bool Mixer::IsActive(VoiceId voice) const {
    Lock lock(*this);
    return Find(voice) != nullptr;
}

double Mixer::Position(VoiceId voice) const {
    Lock lock(*this);
    const Voice* found = Find(voice);
    return found ? found->position / kFrequency : 0.0;
}

void Mixer::Seek(VoiceId voice, double seconds) {
    Lock lock(*this);
    Voice* found = Find(voice);
    if (!found || !std::isfinite(seconds)) return;
    // Play refuses empty clips, so the upper bound is never below 0.
    found->position = std::clamp(seconds * kFrequency, 0.0, static_cast<double>(found->clip->frames()) - 1.0);
}

void Mixer::SetLoop(VoiceId voice, bool loop) {
    Lock lock(*this);
    if (Voice* found = Find(voice)) found->loop = loop;
}

void Mixer::StopOwner(std::uint64_t owner) {
    // Voices played without an owner carry 0, so 0 must not match them all as one group.
    if (owner == 0) return;
    Lock lock(*this);
    for (Voice& voice : voices_) {
        if (voice.clip && voice.owner == owner) voice.finished = true;
    }
}

bool Mixer::IsOwnerPlaying(std::uint64_t owner) const {
    if (owner == 0) return false;
    Lock lock(*this);
    for (const Voice& voice : voices_) {
        if (voice.clip && !voice.finished && !voice.paused && voice.owner == owner) return true;
    }
    return false;
}

void Mixer::SetOwnerVolume(std::uint64_t owner, float volume) {
    if (owner == 0) return;
    volume = ClampVolume(volume);
    Lock lock(*this);
    for (Voice& voice : voices_) {
        // volumeScale stays as it was, so a one-shot played at half scale remains at half of the
        // new volume.
        if (voice.clip && voice.owner == owner) voice.volume = volume;
    }
}

void Mixer::SetOwnerPitch(std::uint64_t owner, float pitch) {
    if (owner == 0) return;
    pitch = ClampPitch(pitch);
    Lock lock(*this);
    for (Voice& voice : voices_) {
        if (voice.clip && voice.owner == owner) voice.pitch = pitch;
    }
}

void Mixer::SetOwnerPaused(std::uint64_t owner, bool paused) {
    if (owner == 0) return;
    Lock lock(*this);
    for (Voice& voice : voices_) {
        if (voice.clip && voice.owner == owner) voice.paused = paused;
    }
}

void Mixer::SetMasterVolume(float volume) {
    volume = ClampVolume(volume);
    Lock lock(*this);
    masterVolume_ = volume;
}

void Mixer::SetBusVolume(Bus bus, float volume) {
    volume = ClampVolume(volume);
    Lock lock(*this);
    busVolumes_[static_cast<std::size_t>(bus)] = volume;
}

void Mixer::SetMuted(bool muted) {
    Lock lock(*this);
    muted_ = muted;
}

void Mixer::SetPaused(bool paused) {
    Lock lock(*this);
    paused_ = paused;
}

void Mixer::OnHoldChanged(bool held) {
    Lock lock(*this);
    // Kept apart from paused_, so the end of a hold does not lift a pause set through SetPaused.
    held_ = held;
}

int Mixer::activeVoiceCount() const {
    Lock lock(*this);
    int count = 0;
    for (const Voice& voice : voices_) count += voice.clip && !voice.finished ? 1 : 0;
    return count;
}

void Mixer::Advance(double seconds) {
    // Written this way round so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0)) return;
    Lock lock(*this);
    if (paused_ || held_) return;
    for (Voice& voice : voices_) {
        if (!voice.clip || voice.finished || voice.paused) continue;
        const double frames = static_cast<double>(voice.clip->frames());
        // At pitch 1, a frame of 0.02 seconds moves the voice 960 sample frames.
        voice.position += seconds * kFrequency * voice.pitch;
        if (voice.position + kEndEpsilon < frames) continue;
        if (voice.loop) {
            voice.position = std::fmod(voice.position, frames);
            // A position just short of the end survives fmod: 99.9995 of 100 frames counts as
            // ended, so it starts again from 0 instead of ending once more next frame.
            if (voice.position + kEndEpsilon >= frames) voice.position = 0.0;
        } else {
            voice.finished = true;
        }
    }
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    // Voices are added to the buffer, so it must start silent; a paused or held mixer leaves it
    // that way.
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
    if (paused_ || held_) return;
    // Muted voices are mixed at no volume rather than skipped, so they keep their place.
    const float master = muted_ ? 0.0f : masterVolume_;
    for (Voice& voice : voices_) {
        if (!voice.clip || voice.finished || voice.paused) continue;
        const AudioClip& clip = *voice.clip;
        const float* samples = clip.data();
        const std::int64_t clipFrames = clip.frames();
        const int channels = clip.channels();
        const float gain = voice.volume * voice.volumeScale * master * busVolumes_[static_cast<std::size_t>(voice.bus)];
        const double step = voice.pitch;
        double position = voice.position;
        for (int frame = 0; frame < frames; ++frame) {
            // The position is fractional, so each output value is blended from two neighbouring
            // frames: 10.25 takes three quarters of frame 10 and one quarter of frame 11.
            const auto index = static_cast<std::int64_t>(position);
            const auto fraction = static_cast<float>(position - static_cast<double>(index));
            std::int64_t next = index + 1;
            // Past the last sample a looping sound goes on from its first, an ending one fades to silence.
            const bool wraps = next >= clipFrames;
            if (wraps) next = 0;
            const float* a = samples + index * channels;
            const float* b = samples + next * channels;
            const float towardNext = wraps && !voice.loop ? 0.0f : 1.0f;
            // Halfway past a last sample of 0.8, an ending sound gives 0.4. A mono clip sends the
            // same value to both sides.
            float left = a[0] + (b[0] * towardNext - a[0]) * fraction;
            float right = left;
            if (channels == 2) right = a[1] + (b[1] * towardNext - a[1]) * fraction;
            out[frame * kChannels] += left * gain;
            out[frame * kChannels + 1] += right * gain;
            position += step;
            if (position >= static_cast<double>(clipFrames)) {
                if (!voice.loop) {
                    voice.finished = true;
                    break;
                }
                // One step can be longer than a very short clip, so fmod is used, which removes
                // any number of whole passes and keeps the fraction.
                position = std::fmod(position, static_cast<double>(clipFrames));
            }
        }
        voice.position = position;
    }
    // Clamped only after all voices are summed: two at 0.7 make 1.4, which goes out as 1.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = Mathf::Clamp(out[i], -1.0f, 1.0f);
}

void Mixer::BeginFrame(float unscaledDeltaTime) {
    // A device that pulls samples has already moved the voices in Mix; advancing them here as well
    // would run them at double speed.
    if (!device_ || !device_->pullsSamples()) Advance(unscaledDeltaTime);
    Collect();
}

}  // namespace engine
