#pragma once

#include "engine/scene/FieldsFwd.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A sound, decoded and converted once to the mixer's format: 32-bit float samples at 48000 Hz, mono
/// or stereo interleaved (a file with more channels is folded to stereo). Immutable once built and
/// shared by every source that plays it (`std::shared_ptr<const AudioClip>`); the mixer reads its
/// samples from the audio thread, which is safe because nothing writes them after construction.
class AudioClip {
public:
    static constexpr int kFrequency = 48000;

    /// Reads a WAV file (any format SDL reads: 8/16/32-bit PCM, float, IMA ADPCM ...), converting it
    /// with SDL_BuildAudioCVT, which keeps every sample of short clips. Null, with `error` set, when the
    /// file cannot be read or holds no samples.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string name, std::string& error);
    /// A clip from samples already at 48000 Hz (`channels` 1 or 2, interleaved). For generated sounds
    /// and tests.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, std::vector<float> samples);

    /// The asset path it was loaded from ("audio/kick"), or the name it was given.
    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kFrequency; }
    /// Sample frames (one sample per channel each).
    std::int64_t frames() const { return frames_; }
    /// Seconds at pitch 1.
    float length() const { return static_cast<float>(static_cast<double>(frames_) / kFrequency); }
    /// frames() * channels() samples, interleaved.
    const float* data() const { return samples_.data(); }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples);

    std::string name_;
    int channels_ = 1;
    std::int64_t frames_ = 0;
    std::vector<float> samples_;
};

/// The clip of an asset path ("audio/kick" -> <assets>/audio/kick.wav), loaded once per runtime and
/// shared through the `AssetCache`. Null, with `error` set, when it cannot be loaded.
std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path, std::string& error);

/// A clip field in scene files: {"clip": "audio/kick"}; null leaves it empty. A clip that cannot be
/// loaded is a load error naming the file.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
    static void Read(const Json& value, std::shared_ptr<const AudioClip>& out, LoadContext& context);
    static Json Write(const std::shared_ptr<const AudioClip>& value);
};

}  // namespace engine
