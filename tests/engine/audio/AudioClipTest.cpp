/*
 * Checks that WAV files become float clips at the mixer's 48000 Hz and that the game's own sounds
 * keep to the format and loudness expected of them. The first tests write small WAV files byte by
 * byte into a temporary folder and load them by path, which gives exact samples to compare. The
 * later ones load the shipped audio by name through a world's runtime, and one of them also reads
 * the raw header, since a resampled clip would no longer show the rate it was authored at.
 */
#include "engine/audio/AudioClip.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

using engine::AudioClip;

namespace {

namespace fs = std::filesystem;

// Appends the low byte first, as WAV stores its numbers: 48000 is 0xBB80, so four bytes come out
// as 80 BB 00 00. `bytes` may be at most 4, because a shift by 32 or more is undefined for this
// type.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A 16-bit PCM WAV file of interleaved samples.
void WriteWav16(const fs::path& file, int rate, int channels, const std::vector<std::int16_t>& samples) {
    // Counts samples over all channels, two bytes each. Five mono samples give 10 data bytes and a
    // RIFF size of 46, which is the 54-byte file less its first 8 bytes.
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    PutLe(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);  // PCM
    PutLe(bytes, static_cast<std::uint32_t>(channels), 2);
    PutLe(bytes, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    PutLe(bytes, static_cast<std::uint32_t>(rate * channels * 2), 4);
    PutLe(bytes, static_cast<std::uint32_t>(channels * 2), 2);
    PutLe(bytes, 16, 2);
    bytes += "data";
    PutLe(bytes, dataBytes, 4);
    // The cast keeps the bit pattern of negative samples: -16384 becomes 0xC000 and is written as
    // 00 C0.
    for (std::int16_t sample : samples) PutLe(bytes, static_cast<std::uint16_t>(sample), 2);
    std::ofstream(file, std::ios::binary) << bytes;
}

class AudioClipFiles : public ::testing::Test {
protected:
    testsupport::TempFolder temp{"clip"};
    const fs::path& folder = temp.path();
};

}  // namespace

TEST_F(AudioClipFiles, SixteenBitAtTheMixerRateKeepsEverySample) {
    const fs::path file = folder / "ramp.wav";
    WriteWav16(file, 48000, 1, {0, 16384, -16384, 32767, -32768});
    std::string error;
    auto clip = AudioClip::LoadWav(file, "ramp", error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->frames(), 5);
    // Samples are divided by 32768, so 16384 gives 0.5 and -32768 gives exactly -1, while the
    // largest positive sample stays just below 1.
    const float expected[] = {0.0f, 0.5f, -0.5f, 32767.0f / 32768.0f, -1.0f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(clip->data()[i], expected[i]) << i;
}

TEST_F(AudioClipFiles, OtherRatesAreResampledToTheMixerRateWithoutLosingTheirEnd) {
    struct Case {
        int rate;
        int channels;
    };
    // Covers rates below and above the mixer's, whole and fractional ratios, and both channel
    // counts.
    const Case cases[] = {{24000, 1}, {44100, 2}, {22050, 1}, {96000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        // Half a second of a steady level: left at +0.5, right at -0.25.
        const int frames = c.rate / 2;
        std::vector<std::int16_t> samples;
        for (int i = 0; i < frames; ++i) {
            samples.push_back(16384);
            if (c.channels == 2) samples.push_back(-8192);
        }
        const fs::path file = folder / ("level-" + std::to_string(c.rate) + ".wav");
        WriteWav16(file, c.rate, c.channels, samples);
        std::string error;
        auto clip = AudioClip::LoadWav(file, "level", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->frequency(), 48000);
        EXPECT_EQ(clip->channels(), c.channels);
        // The tolerance of 0.002 seconds is 96 frames at 48000 Hz, room for a resampler that does
        // not end on the exact frame.
        EXPECT_NEAR(clip->length(), 0.5f, 0.002f);
        // The level holds up to the last few samples: nothing of the tail was cut off.
        const std::int64_t probe = clip->frames() - 8;
        // Samples are interleaved, so a frame's left value is at frame times channels and the
        // right one follows it. With about 24000 frames the probe is near frame 23992.
        EXPECT_NEAR(clip->data()[probe * c.channels], 0.5f, 0.02f);
        if (c.channels == 2) {
            EXPECT_NEAR(clip->data()[probe * 2 + 1], -0.25f, 0.02f);
        }
    }
}

TEST_F(AudioClipFiles, UnreadableFilesGiveNoClipAndSayWhy) {
    std::ofstream(folder / "text.wav") << "not a sound";
    // A well-formed header with no samples behind it: the format is fine, but there is still no
    // clip to give.
    WriteWav16(folder / "empty.wav", 48000, 1, {});
    std::filesystem::create_directories(folder / "folder.wav");
    struct Case {
        const char* file;
        const char* mentions;
    };
    const Case cases[] = {{"missing.wav", "missing.wav"},
                          {"text.wav", "text.wav"},
                          {"empty.wav", "empty.wav"},
                          {"folder.wav", "folder.wav: not a file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_FALSE(AudioClip::LoadWav(folder / c.file, c.file, error));
        // The message must name the file, so a failed load can be traced to it.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(ShippedSounds, EveryGameSoundLoadsAsAQuietClipAuthoredAtTheMixerRate) {
    engine::testing::World world;
    // Effects are short; music loops run a few bars. 16-bit mono at 48000 Hz is 96000 bytes a second.
    struct Sound {
        const char* name;
        float minSeconds;
        float maxSeconds;
    };
    const Sound sounds[] = {{"kick", 0.03f, 5.0f},     {"hit", 0.03f, 5.0f},       {"damage", 0.03f, 5.0f},
                            {"bossCry", 0.03f, 5.0f},  {"bossHit", 0.03f, 5.0f},   {"bossDestroy", 0.03f, 5.0f},
                            {"eggBreak", 0.03f, 5.0f}, {"success", 0.03f, 5.0f},   {"shutter", 0.03f, 5.0f},
                            {"fall", 0.03f, 5.0f},     {"crash", 0.03f, 5.0f},     {"destroy", 0.03f, 5.0f},
                            {"gameOver", 0.03f, 5.0f}, {"newRecord", 0.03f, 5.0f}, {"button", 0.03f, 5.0f},
                            {"bgm1", 8.0f, 16.0f},     {"bgm2", 8.0f, 16.0f},      {"bgm3", 8.0f, 16.0f}};
    for (const Sound& sound : sounds) {
        SCOPED_TRACE(sound.name);
        const fs::path file = world.runtime().AssetPath(std::string("audio/") + sound.name + ".wav");
        // Authored at 48000 Hz, 16-bit mono, so loading never resamples: the header says so.
        std::ifstream in(file, std::ios::binary);
        // 44 bytes reach up to the samples when a 16-byte format chunk is followed directly by the
        // data chunk, the layout WriteWav16 uses. Channels are then at byte 22, the rate at 24 and
        // the bits per sample at 34.
        std::string header(44, '\0');
        ASSERT_TRUE(in.read(header.data(), 44)) << file;
        auto le = [&](int at, int bytes) {
            std::uint32_t value = 0;
            // Goes from the highest byte down, the reverse of PutLe. The unsigned cast matters for
            // bytes such as 0xBB, which a signed char would turn into a negative number and spoil
            // the value.
            for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(header[at + i]);
            return value;
        };
        EXPECT_EQ(le(22, 2), 1u);
        EXPECT_EQ(le(24, 4), 48000u);
        EXPECT_EQ(le(34, 2), 16u);
        // The longest allowed sound plus 1024 bytes for headers: an effect may take 481024 bytes.
        EXPECT_LE(fs::file_size(file), static_cast<std::uintmax_t>(sound.maxSeconds * 96000.0f) + 1024u);

        std::string error;
        auto clip = engine::LoadAudioClip(std::string("audio/") + sound.name, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), sound.minSeconds);
        EXPECT_LT(clip->length(), sound.maxSeconds);
        float peak = 0.0f;
        for (std::int64_t i = 0; i < clip->frames() * clip->channels(); ++i)
            peak = std::max(peak, std::fabs(clip->data()[i]));
        // Rules out a silent file at one end and one close to full scale at the other.
        EXPECT_GT(peak, 0.05f);
        EXPECT_LT(peak, 0.95f);
    }
}

TEST(ShippedSounds, MusicLoopsJoinTheirEndToTheirStartWithoutAClick) {
    engine::testing::World world;
    for (const char* name : {"bgm1", "bgm2", "bgm3"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto clip = engine::LoadAudioClip(std::string("audio/") + name, error);
        ASSERT_TRUE(clip) << error;
        const float* samples = clip->data();
        // Neighbouring values are neighbours in time just because the music is mono, which the
        // test above checks. In a stereo clip they would be left and right of the same frame.
        const std::int64_t count = clip->frames() * clip->channels();
        // With fewer than two samples there is no step to measure, and the comparison below would
        // pass as 0 against 0.
        ASSERT_GT(count, 1);
        // The step from the last sample back to the first is no bigger than the music's own steepest
        // step, so the seam is as smooth as the rest of the loop.
        float steepest = 0.0f;
        for (std::int64_t i = 1; i < count; ++i) steepest = std::max(steepest, std::fabs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::fabs(samples[0] - samples[count - 1]), steepest);
        // A fixed limit as well: music with a steep step of 0.3 somewhere would let a seam of 0.2
        // pass the relative check.
        EXPECT_LT(std::fabs(samples[0] - samples[count - 1]), 0.01f);
    }
}
