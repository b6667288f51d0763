// The mixer's audio callback: one device buffer (1024 frames, about 21 ms at 48 kHz) mixed from a
// number of voices at assorted pitches, some looping. Reports time per buffer, the share of the buffer's
// own duration that takes (cpu_share, which must stay far below 1), and heap allocations per buffer (must be 0).

#include "engine/audio/Mixer.h"

#include "engine/audio/AudioClip.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/common/AllocationCounter.h"

namespace {

constexpr int kBufferFrames = 1024;

std::shared_ptr<const engine::AudioClip> Tone(int channels, float seconds) {
    const int frames = static_cast<int>(seconds * engine::AudioClip::kFrequency);
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames * channels; ++i) samples[static_cast<std::size_t>(i)] = 0.1f * std::sin(0.05f * i);
    return engine::AudioClip::FromSamples("tone", channels, std::move(samples));
}

void BM_MixBuffer(benchmark::State& state) {
    const int voices = static_cast<int>(state.range(0));
    engine::Mixer mixer;
    const auto mono = Tone(1, 2.0f);
    const auto stereo = Tone(2, 2.0f);
    const float pitches[] = {1.0f, 0.5f, 1.5f, 2.0f, 0.75f};
    for (int i = 0; i < voices; ++i) {
        engine::Mixer::VoiceSettings settings;
        settings.pitch = pitches[i % 5];
        settings.volume = 0.5f;
        settings.loop = true;  // keeps every voice busy for the whole run
        mixer.Play(i % 3 == 0 ? stereo : mono, settings);
    }
    std::vector<float> out(static_cast<std::size_t>(kBufferFrames * engine::Mixer::kChannels));
    long long buffers = 0;
    const long long before = static_cast<long long>(benchsupport::allocations.load());
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Mix(out.data(), kBufferFrames);
        benchmark::DoNotOptimize(out.data());
        ++buffers;
    }
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const long long allocations = static_cast<long long>(benchsupport::allocations.load()) - before;
    state.counters["allocs_per_buffer"] = static_cast<double>(allocations) / static_cast<double>(buffers);
    state.counters["voices"] = voices;
    // Seconds of mixing per second of sound: what share of the audio thread the mixer takes.
    const double bufferSeconds = static_cast<double>(kBufferFrames) / engine::Mixer::kFrequency;
    state.counters["cpu_share"] = elapsed / (static_cast<double>(buffers) * bufferSeconds);
}

}  // namespace

BENCHMARK(BM_MixBuffer)->Arg(1)->Arg(16)->Arg(64);

BENCHMARK_MAIN();
