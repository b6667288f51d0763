#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace engine {

ENGINE_COMPONENT(AudioSource)

namespace {

float ClampVolume(float volume) { return std::isfinite(volume) ? Mathf::Clamp01(volume) : 1.0f; }
float ClampPitch(float pitch) { return std::isfinite(pitch) ? Mathf::Clamp(pitch, 0.0f, Mixer::kMaxPitch) : 1.0f; }

// The header keeps the voice as a plain integer so that it need not include the mixer.
static_assert(std::is_same_v<Mixer::VoiceId, std::uint64_t>);

Mixer::VoiceSettings Settings(float volume, float pitch, std::uint64_t owner, float volumeScale) {
    Mixer::VoiceSettings settings;
    settings.volume = volume;
    settings.volumeScale = volumeScale;
    settings.pitch = pitch;
    settings.owner = owner;
    return settings;
}

}  // namespace

void AudioSource::Describe(Fields<AudioSource>& fields) {
    fields.Setting("clip", &AudioSource::clip_)
        .Setting("loop", &AudioSource::loop_)
        .Setting("playOnAwake", &AudioSource::playOnAwake_)
        .Setting("volume", &AudioSource::volume_)
        .Setting("pitch", &AudioSource::pitch_)
        .Call("Play", &AudioSource::Play)
        .Call("Stop", &AudioSource::Stop)
        .Call("Pause", &AudioSource::Pause)
        .Call("UnPause", &AudioSource::UnPause);
}

std::uint64_t AudioSource::OwnerId() const {
    // The object handle is unique among live objects and never 0, which is what the mixer needs.
    const detail::Handle own = handle();
    return (static_cast<std::uint64_t>(own.generation) << 32) | own.index;
}

Mixer* AudioSource::FindMixer() const {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? runtime->FindSystem<Mixer>() : nullptr;
}

void AudioSource::Awake() {
    // The mixer is made now rather than at the first sound, which may come from inside a system's hook (a
    // tween's completion) where adding a system would disturb the frame's walk over them.
    Runtime::Current().GetSystem<Mixer>();
    // Scene values arrive without the setters' clamping.
    volume_ = ClampVolume(volume_);
    pitch_ = ClampPitch(pitch_);
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (Mixer* mixer = FindMixer()) mixer->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (Mixer* mixer = FindMixer()) mixer->SetOwnerVolume(OwnerId(), volume_);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = ClampPitch(pitch);
    if (Mixer* mixer = FindMixer()) mixer->SetOwnerPitch(OwnerId(), pitch_);
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("[Audio] " + Label() + " has no clip to play");
        return;
    }
    Mixer& mixer = Runtime::Current().GetSystem<Mixer>();
    mixer.Stop(voice_);
    // Play also ends a pause: the one-shots held with the main clip go on with it.
    mixer.SetOwnerPaused(OwnerId(), false);
    Mixer::VoiceSettings settings = Settings(volume_, pitch_, OwnerId(), 1.0f);
    settings.loop = loop_;
    // A looping main clip is the scene's music; everything else a source plays is a sound effect.
    settings.bus = loop_ ? Mixer::Bus::Music : Mixer::Bus::Effects;
    settings.startSeconds = startTime_;
    voice_ = mixer.Play(clip_, settings);
    startTime_ = 0.0f;
}

void AudioSource::Stop() {
    startTime_ = 0.0f;
    voice_ = 0;
    if (Mixer* mixer = FindMixer()) mixer->StopOwner(OwnerId());
}

void AudioSource::Pause() {
    if (Mixer* mixer = FindMixer()) mixer->SetOwnerPaused(OwnerId(), true);
}

void AudioSource::UnPause() {
    if (Mixer* mixer = FindMixer()) mixer->SetOwnerPaused(OwnerId(), false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("[Audio] " + Label() + ": PlayOneShot was given no clip");
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("[Audio] " + Label() + " is inactive or disabled and cannot play '" + clip->name() + "'");
        return;
    }
    Runtime::Current().GetSystem<Mixer>().Play(clip, Settings(volume_, pitch_, OwnerId(), volumeScale));
}

bool AudioSource::isPlaying() const {
    const Mixer* mixer = FindMixer();
    return mixer && mixer->IsOwnerPlaying(OwnerId());
}

float AudioSource::time() const {
    const Mixer* mixer = FindMixer();
    if (mixer && mixer->IsActive(voice_)) return static_cast<float>(mixer->Position(voice_));
    return startTime_;
}

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) seconds = 0.0f;
    Mixer* mixer = FindMixer();
    if (mixer && mixer->IsActive(voice_)) {
        mixer->Seek(voice_, seconds);
    } else {
        startTime_ = seconds;
    }
}

}  // namespace engine
