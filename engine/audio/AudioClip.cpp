#include "engine/audio/AudioClip.h"

#include "engine/core/RegularFile.h"
#include "engine/core/Runtime.h"
#include "engine/scene/AssetCache.h"
#include "engine/scene/FieldCodec.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Largest sound file read: 64 MiB, about six minutes of 48 kHz stereo; the longest shipped loop is under
// 2 MiB.
constexpr std::size_t kMaxWavBytes = 64u * 1024u * 1024u;

}  // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : name_(std::move(name)), channels_(channels), samples_(std::move(samples)) {
    frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
    samples_.resize(static_cast<std::size_t>(frames_ * channels_));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, std::vector<float> samples) {
    if (channels != 1 && channels != 2) channels = 1;
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string name, std::string& error) {
    // Read without blocking and only from a regular file: SDL opens a folder as if it were a file, a
    // name cut short by a NUL character can land on one, and a FIFO in a sound's place would never end.
    std::string bytes;
    if (!ReadRegularFile(file, kMaxWavBytes, bytes)) {
        const int reason = errno;
        if (reason == kNotRegularFileError || reason == EISDIR || reason == ENOENT || reason == ENOTDIR) {
            error = "cannot open " + file.string() + ": not a file";
        } else {
            error = "cannot open " + file.string() + ": " + ReadErrorText(reason);
        }
        return nullptr;
    }
    if (bytes.size() > kMaxWavBytes) {
        error = "cannot open " + file.string() + ": larger than " + std::to_string(kMaxWavBytes) + " bytes";
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) {
        error = "cannot open " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length)) {
        error = "cannot read the WAV file " + file.string() + ": " + SDL_GetError();
        return nullptr;
    }
    if (length == 0) {
        SDL_FreeWAV(buffer);
        error = "the WAV file " + file.string() + " holds no samples";
        return nullptr;
    }
    const int channels = spec.channels == 1 ? 1 : 2;
    // SDL_AudioStream would be the newer way, but in SDL 2.26 it drops the tail of a short clip when it
    // resamples; the one-shot converter keeps every sample.
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                        static_cast<Uint8>(channels), kFrequency);
    if (built < 0) {
        error = "cannot convert " + file.string() + " to the mixer's format: " + SDL_GetError();
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // Converted in place in the clip's own buffer: the converter needs len_mult times the file's bytes
    // while it works, and the result is never longer than that.
    const std::size_t workBytes =
        static_cast<std::size_t>(length) * static_cast<std::size_t>(built > 0 ? cvt.len_mult : 1);
    std::vector<float> samples((workBytes + sizeof(float) - 1) / sizeof(float));
    std::memcpy(samples.data(), buffer, length);
    SDL_FreeWAV(buffer);
    std::size_t convertedBytes = length;
    if (built > 0) {
        cvt.buf = reinterpret_cast<Uint8*>(samples.data());
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) {
            error = "cannot convert " + file.string() + " to the mixer's format: " + SDL_GetError();
            return nullptr;
        }
        convertedBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    samples.resize(convertedBytes / sizeof(float));
    // Resampled or folded clips come out shorter than the room the converter needed; the clip lives
    // for the whole run, so it keeps only what it holds.
    if (samples.capacity() - samples.size() > samples.size() / 8) samples.shrink_to_fit();
    if (samples.size() < static_cast<std::size_t>(channels)) {
        error = "the WAV file " + file.string() + " holds no samples";
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> LoadAudioClip(const std::string& path, std::string& error) {
    AssetCache& cache = Runtime::Current().GetSystem<AssetCache>();
    if (auto cached = cache.Find<const AudioClip>(path)) return cached;
    std::shared_ptr<const AudioClip> clip =
        AudioClip::LoadWav(Runtime::Current().AssetPath(path + ".wav"), path, error);
    if (!clip) return nullptr;
    cache.Store<const AudioClip>(path, clip);
    return clip;
}

void FieldCodec<std::shared_ptr<const AudioClip>>::Read(const Json& value, std::shared_ptr<const AudioClip>& out,
                                                        LoadContext& context) {
    if (value.is_null()) {
        out = nullptr;
        return;
    }
    if (!value.is_object() || value.size() != 1 || !value.contains("clip") || !value["clip"].is_string()) {
        return context.Error("expected {\"clip\": \"audio/<name>\"}");
    }
    std::string error;
    auto clip = LoadAudioClip(value["clip"].get<std::string>(), error);
    if (!clip) return context.Error(error);
    out = std::move(clip);
}

Json FieldCodec<std::shared_ptr<const AudioClip>>::Write(const std::shared_ptr<const AudioClip>& value) {
    return value ? Json{{"clip", value->name()}} : Json(nullptr);
}

}  // namespace engine
