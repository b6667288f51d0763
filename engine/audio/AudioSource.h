#pragma once

#include "engine/core/Component.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;
class Mixer;

/// A sound player on a scene object: one main clip (`Play`, which may loop) and any number of
/// overlapping one-shots (`PlayOneShot`), all through the runtime's `Mixer`. The source's volume and
/// pitch apply to every sound it plays, also to sounds already playing, so tweening them fades or bends
/// the music as it plays.
///
/// Scene settings: "clip" ({"clip": "audio/bgm1"}), "loop", "playOnAwake", "volume" (0..1),
/// "pitch" (0..3). Scene calls: "Play", "Stop", "Pause", "UnPause".
///
/// Volumes: a main clip started looping is music and follows the mixer's music bus; a main clip started
/// once, and every one-shot, is a sound effect and follows the effects bus (`Mixer::SetBusVolume`).
///
/// Lifecycle: with `playOnAwake`, the main clip starts whenever the source becomes active and enabled;
/// disabling or destroying the source stops all its sounds.
class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Takes effect at the next `Play`.
    void SetClip(std::shared_ptr<const AudioClip> clip) { clip_ = std::move(clip); }
    bool loop() const { return loop_; }
    /// Also switches the main clip while it plays.
    void SetLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// 0 .. 1 (clamped); every sound of the source follows at once.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// 0 .. 3 (clamped), the playback rate: 2 plays an octave higher in half the time, 0 holds the
    /// sound still (it keeps "playing").
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);

    /// Starts the main clip from the beginning (or from the time set while stopped), replacing it if it
    /// was playing; one-shots go on. A warning and nothing else when there is no clip.
    void Play();
    /// Stops the main clip and every one-shot.
    void Stop();
    /// Holds every sound of the source where it is; `isPlaying` is false while paused.
    void Pause();
    void UnPause();
    /// Plays `clip` once at the source's volume times `volumeScale` (0 or more), beside whatever else
    /// plays; neither the main clip nor `loop` is touched. A warning and nothing else for a null clip or
    /// an inactive source.
    void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f);

    /// True while the main clip or any one-shot of this source still sounds (and is not paused).
    bool isPlaying() const;
    /// Seconds into the main clip while it plays; while stopped, where the next `Play` starts (0).
    float time() const;
    /// Seeks the playing main clip, or sets where the next `Play` starts.
    void SetTime(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(Fields<AudioSource>& fields);

private:
    std::uint64_t OwnerId() const;
    Mixer* FindMixer() const;

    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    bool playOnAwake_ = true;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    /// The main clip's `Mixer::VoiceId`; 0 while it is not playing.
    std::uint64_t voice_ = 0;
    float startTime_ = 0.0f;
};

}  // namespace engine
