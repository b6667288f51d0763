/*
 * Checks the mixer's arithmetic and its handling of voices by comparing mixed samples with values
 * worked out by hand. Clips are a few constant or rising samples, so a sample shows either the
 * volumes applied or the position reached. Mixing writes samples and also moves the voices on, so
 * a second mix hears what follows the first, and the order of calls within a test matters. Advance
 * moves voices by seconds without producing sound. Most tests own a private mixer; those that need
 * log messages or a world step use the current one.
 */
#include "engine/audio/Mixer.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::AudioClip;
using engine::LogLevel;
using engine::Mixer;

namespace {

// One sample is one frame here, and at pitch 1 each output frame takes exactly one of them, so
// expected lists can be read straight off the input.
std::shared_ptr<const AudioClip> Mono(std::vector<float> samples) {
    return AudioClip::FromSamples("mono", 1, std::move(samples));
}

std::shared_ptr<const AudioClip> Constant(float value, int frames) {
    return Mono(std::vector<float>(static_cast<std::size_t>(frames), value));
}

// The bus, owner and volume scale keep their defaults, and a test that needs others sets them on
// the result. The default bus is Effects, which the bus volume test relies on.
Mixer::VoiceSettings With(float volume, float pitch = 1.0f, bool loop = false) {
    Mixer::VoiceSettings settings;
    settings.volume = volume;
    settings.pitch = pitch;
    settings.loop = loop;
    return settings;
}

// The left channel of `frames` mixed frames.
std::vector<float> MixLeft(Mixer& mixer, int frames) {
    // The buffer starts at 99, far outside the output range of -1 to 1, so a sample that Mix
    // leaves unwritten or merely adds to shows up as a failure.
    std::vector<float> out(static_cast<std::size_t>(frames) * Mixer::kChannels, 99.0f);
    mixer.Mix(out.data(), frames);
    std::vector<float> left;
    // Channels are interleaved, so the left sample of frame i sits at i * kChannels.
    for (int i = 0; i < frames; ++i) left.push_back(out[static_cast<std::size_t>(i) * Mixer::kChannels]);
    return left;
}

void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    // Guards the indexing below when the sizes differ. A fatal assertion leaves only this helper,
    // so the calling test carries on after it.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "frame " << i;
}

}  // namespace

TEST(Mixer, VolumeScaleAndMasterVolumeMultiply) {
    struct Case {
        const char* name;
        float volume;
        float volumeScale;
        float master;
        float expected;
    };
    // Each result is 0.5 * volume * scale * master, with volume limited to 1 first. The one-shot
    // row is 0.5 * 0.5 * 0.5 = 0.125; the scale is not limited, so 1.5 gives 0.75.
    const Case cases[] = {
        {"full", 1.0f, 1.0f, 1.0f, 0.5f},
        {"half volume", 0.5f, 1.0f, 1.0f, 0.25f},
        {"one-shot scale", 0.5f, 0.5f, 1.0f, 0.125f},
        {"master", 1.0f, 1.0f, 0.25f, 0.125f},
        {"volume above 1 is clamped", 4.0f, 1.0f, 1.0f, 0.5f},
        {"a scale above 1 is kept", 1.0f, 1.5f, 1.0f, 0.75f},
        {"muted", 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mixer for each case, since voices add up and the previous case's sound still has
        // most of its 100 frames left.
        Mixer mixer;
        mixer.SetMasterVolume(c.master);
        Mixer::VoiceSettings settings = With(c.volume);
        settings.volumeScale = c.volumeScale;
        ASSERT_NE(mixer.Play(Constant(0.5f, 100), settings), 0u);
        ExpectNear(MixLeft(mixer, 4), std::vector<float>(4, c.expected));
    }
}

TEST(Mixer, EachBusVolumeReachesItsOwnSoundsAtOnceAndOnlyThose) {
    struct Case {
        const char* name;
        float music;
        float effects;
        float expectedMusic;
        float expectedEffects;
    };
    const Case cases[] = {
        {"both full", 1.0f, 1.0f, 0.5f, 0.25f},          {"music silent", 0.0f, 1.0f, 0.0f, 0.25f},
        {"effects silent", 1.0f, 0.0f, 0.5f, 0.0f},      {"a step each", 0.1f, 0.9f, 0.05f, 0.225f},
        {"above 1 is clamped", 3.0f, 1.0f, 0.5f, 0.25f}, {"below 0 is clamped", -1.0f, 1.0f, 0.0f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        Mixer::VoiceSettings music = With(1.0f, 1.0f, true);
        music.bus = Mixer::Bus::Music;
        // Each in a mixer of its own sound: the left channel is that bus alone.
        ASSERT_NE(mixer.Play(Constant(0.5f, 100), music), 0u);
        Mixer effectsOnly;
        ASSERT_NE(effectsOnly.Play(Constant(0.25f, 100), With(1.0f)), 0u);
        // Heard at full level first, which proves that the voice was already playing before its
        // bus volume changed.
        ExpectNear(MixLeft(mixer, 2), std::vector<float>(2, 0.5f));
        // Changed while the sounds play: the next samples follow.
        for (Mixer* m : {&mixer, &effectsOnly}) {
            // Both mixers get both volumes, so a sound that followed the wrong bus would come out
            // at the wrong level.
            m->SetBusVolume(Mixer::Bus::Music, c.music);
            m->SetBusVolume(Mixer::Bus::Effects, c.effects);
        }
        ExpectNear(MixLeft(mixer, 2), std::vector<float>(2, c.expectedMusic));
        ExpectNear(MixLeft(effectsOnly, 2), std::vector<float>(2, c.expectedEffects));
        // Dividing by the clip's level of 0.5 gives back the volume after clamping: 3 reads as 1,
        // and -1 reads as 0.
        EXPECT_FLOAT_EQ(mixer.busVolume(Mixer::Bus::Music), c.expectedMusic / 0.5f);
    }
}

TEST(Mixer, MonoGoesToBothChannelsAndStereoKeepsThemApart) {
    Mixer mixer;
    mixer.Play(Constant(0.25f, 8), With(1.0f));
    // The four samples are two stereo frames, left before right. With the mono 0.25 added to each
    // side, left is 0.25 + 0.5 = 0.75 and right is 0.25 - 0.5 = -0.25.
    mixer.Play(AudioClip::FromSamples("stereo", 2, {0.5f, -0.5f, 0.5f, -0.5f}), With(1.0f, 1.0f, true));
    float out[2 * Mixer::kChannels];
    mixer.Mix(out, 2);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    EXPECT_FLOAT_EQ(out[1], -0.25f);
    EXPECT_FLOAT_EQ(out[2], 0.75f);
    EXPECT_FLOAT_EQ(out[3], -0.25f);
}

TEST(Mixer, PitchResamplesWithLinearInterpolation) {
    // Neighbours differ by 0.1, so a blended value shows the fraction used: position 0.5 gives 0.1
    // + 0.5 * 0.1 = 0.15.
    const std::vector<float> ramp{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    struct Case {
        const char* name;
        float pitch;
        std::vector<float> expected;
    };
    const Case cases[] = {
        // Half speed: every second output frame falls halfway between two samples.
        {"half", 0.5f, {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f}},
        // Double speed: every second sample, and the sound is over after half the frames.
        {"double", 2.0f, {0.1f, 0.3f, 0.5f, 0.7f, 0.0f, 0.0f}},
        // Zero holds the sound where it is.
        {"held", 0.0f, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        const Mixer::VoiceId voice = mixer.Play(Mono(ramp), With(1.0f, c.pitch));
        ExpectNear(MixLeft(mixer, 6), c.expected);
        // Only the double-speed case has ended: its fifth frame would read position 8, past the
        // last index 7. At half speed six frames reach only position 3.
        EXPECT_EQ(mixer.IsPlaying(voice), c.pitch < 2.0f);
    }
}

TEST(Mixer, ASoundEndsAtItsLastSampleAndALoopWrapsToItsFirst) {
    const std::vector<float> four{0.1f, 0.2f, 0.3f, 0.4f};
    Mixer mixer;
    const Mixer::VoiceId once = mixer.Play(Mono(four), With(1.0f));
    // Frames after the end must be written as silence, neither left as they were nor holding the
    // last sample.
    ExpectNear(MixLeft(mixer, 6), {0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f});
    EXPECT_FALSE(mixer.IsPlaying(once));

    // Shares the mixer with the finished sound, so any leftover of that one would shift these
    // values.
    const Mixer::VoiceId looped = mixer.Play(Mono(four), With(1.0f, 1.0f, true));
    ExpectNear(MixLeft(mixer, 10), {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f});
    EXPECT_TRUE(mixer.IsPlaying(looped));
    // Between the last sample and the first, a loop blends the two: positions 0, 1.75, 3.5, 5.25 (= 1.25).
    Mixer between;
    between.Play(Mono(four), With(1.0f, 1.75f, true));
    // Position 3.5 lies between the last sample and the first, giving 0.4 - 0.3 * 0.5 = 0.25.
    // Position 5.25 wraps to 1.25 and gives 0.225.
    ExpectNear(MixLeft(between, 4), {0.1f, 0.2f + 0.1f * 0.75f, 0.4f + (0.1f - 0.4f) * 0.5f, 0.2f + 0.1f * 0.25f});
}

TEST(Mixer, VoicesSumAndTheOutputIsClamped) {
    Mixer mixer;
    mixer.Play(Constant(0.4f, 10), With(1.0f));
    mixer.Play(Constant(0.4f, 10), With(1.0f));
    ExpectNear(MixLeft(mixer, 1), {0.8f});
    // The third voice brings the sum to 1.2, which is cut to 1. The negative pair sums to -1.8 and
    // is cut to -1.
    mixer.Play(Constant(0.4f, 10), With(1.0f));
    ExpectNear(MixLeft(mixer, 1), {1.0f});
    Mixer negative;
    negative.Play(Constant(-0.9f, 10), With(1.0f));
    negative.Play(Constant(-0.9f, 10), With(1.0f));
    ExpectNear(MixLeft(negative, 1), {-1.0f});
}

TEST(Mixer, OwnerOperationsReachEverySoundOfThatOwnerOnly) {
    Mixer mixer;
    Mixer::VoiceSettings mine = With(1.0f, 1.0f, true);
    mine.owner = 7;
    // Copied after the owner is set, so the looping sound and the one-shot both belong to owner 7.
    Mixer::VoiceSettings oneShot = mine;
    oneShot.loop = false;
    oneShot.volumeScale = 0.5f;
    Mixer::VoiceSettings other = With(1.0f, 1.0f, true);
    other.owner = 8;
    mixer.Play(Constant(0.2f, 100), mine);
    mixer.Play(Constant(0.2f, 100), oneShot);
    const Mixer::VoiceId theirs = mixer.Play(Constant(0.1f, 100), other);
    ExpectNear(MixLeft(mixer, 1), {0.2f + 0.1f + 0.1f});

    // The owner's volume replaces each voice's volume but leaves its scale alone: the loop falls
    // to 0.2 * 0.5 = 0.1 and the one-shot to 0.2 * 0.5 * 0.5 = 0.05.
    mixer.SetOwnerVolume(7, 0.5f);
    ExpectNear(MixLeft(mixer, 1), {0.1f + 0.05f + 0.1f});

    mixer.SetOwnerPaused(7, true);
    EXPECT_FALSE(mixer.IsOwnerPlaying(7));
    EXPECT_TRUE(mixer.IsOwnerPlaying(8));
    // Only the other owner's 0.1 is left, so pausing silences both of owner 7's sounds and no
    // more.
    ExpectNear(MixLeft(mixer, 1), {0.1f});
    mixer.SetOwnerPaused(7, false);
    EXPECT_TRUE(mixer.IsOwnerPlaying(7));

    mixer.StopOwner(7);
    EXPECT_FALSE(mixer.IsOwnerPlaying(7));
    EXPECT_TRUE(mixer.IsPlaying(theirs));
    ExpectNear(MixLeft(mixer, 1), {0.1f});
}

TEST(Mixer, TheFrameClockMovesVoicesAtTheirPitch) {
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        double advance;
        bool playing;
        double position;
    };
    // Positions are seconds within the clip, not time elapsed. A loop at pitch 2 advanced by 0.75
    // s covers 1.5 s and wraps to 0.5, while a sound that has ended reports 0.
    const Case cases[] = {
        {"half way", 1.0f, false, 0.5, true, 0.5},
        {"double pitch reaches the end in half the time", 2.0f, false, 0.5, false, 0.0},
        {"just short of the end", 1.0f, false, 0.999, true, 0.999},
        {"a loop goes round", 1.0f, true, 1.25, true, 0.25},
        {"a loop at double pitch", 2.0f, true, 0.75, true, 0.5},
        {"held at pitch 0", 0.0f, false, 5.0, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        // As many frames as the mixer plays in a second, so the clip lasts exactly 1 s and the
        // table can be written in seconds.
        const Mixer::VoiceId voice = mixer.Play(Constant(0.1f, Mixer::kFrequency), With(1.0f, c.pitch, c.loop));
        mixer.Advance(c.advance);
        EXPECT_EQ(mixer.IsPlaying(voice), c.playing);
        EXPECT_NEAR(mixer.Position(voice), c.position, 1e-6);
    }
}

TEST(Mixer, AStaleIdDoesNotReachTheSoundThatReusedItsVoice) {
    // The world is needed for its step, which acts on the current mixer and not on a private one.
    engine::testing::World world;
    Mixer& mixer = Mixer::Current();
    const Mixer::VoiceId first = mixer.Play(Constant(0.1f, 10), With(1.0f));
    mixer.Stop(first);
    world.Step();  // frees the voice
    const Mixer::VoiceId second = mixer.Play(Constant(0.1f, 1000), With(1.0f));
    ASSERT_NE(second, first);
    mixer.Stop(first);
    // Had the old id still matched, the new sound would have been stopped, or moved to 0.01 s
    // instead of staying at 0.
    mixer.Seek(first, 0.01);
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_EQ(mixer.Position(second), 0.0);
    // Zero is what Play returns when it starts nothing, so it must never pass for a playing voice.
    EXPECT_FALSE(mixer.IsPlaying(0));
}

TEST(Mixer, SoundsBeyondTheVoiceLimitAreDroppedWithOneWarning) {
    engine::testing::World world;
    Mixer& mixer = Mixer::Current();
    // Nothing mixes or steps in this test, so no voice ends and the limit is reached exactly.
    for (int i = 0; i < Mixer::kMaxVoices; ++i) ASSERT_NE(mixer.Play(Constant(0.0f, 1000), With(1.0f)), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.0f, 1000), With(1.0f)), 0u);
    EXPECT_EQ(mixer.Play(Constant(0.0f, 1000), With(1.0f)), 0u);
    EXPECT_EQ(mixer.activeVoiceCount(), Mixer::kMaxVoices);
    // Two sounds were refused above, yet the warning may appear only once.
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Audio] 64 sounds are playing at once"), 1);
    EXPECT_EQ(mixer.Play(nullptr, With(1.0f)), 0u);
}

TEST(Mixer, MutingSilencesEverySoundWhileItPlaysOnUnheard) {
    Mixer mixer;
    // A ramp: each frame's sample is its index / 100, so the heard value tells where the voice is.
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<float>(i) / 100.0f);
    const Mixer::VoiceId voice = mixer.Play(Mono(ramp), With(1.0f));
    mixer.SetMuted(true);
    EXPECT_TRUE(mixer.muted());
    ExpectNear(MixLeft(mixer, 4), {0.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(mixer.IsPlaying(voice));
    mixer.SetMuted(false);
    // Four frames went by while muted, so the sound is heard again from index 4, at 0.04, and not
    // from the start.
    ExpectNear(MixLeft(mixer, 2), {0.04f, 0.05f});
    // Muting leaves the master volume as it was.
    EXPECT_FLOAT_EQ(mixer.masterVolume(), 1.0f);
}

TEST(Mixer, PausingHoldsEveryVoiceOnBothClocksAndKeepsTheirOwnPause) {
    Mixer mixer;
    std::vector<float> ramp;
    for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<float>(i) / 100.0f);
    Mixer::VoiceSettings owned = With(1.0f);
    owned.owner = 7;
    const Mixer::VoiceId playing = mixer.Play(Mono(ramp), With(1.0f));
    // A constant 0.5 would stand out at once against the ramp's small values if the held voice
    // leaked into a mix.
    const Mixer::VoiceId heldByOwner = mixer.Play(Constant(0.5f, 100), owned);
    mixer.SetOwnerPaused(7, true);
    ExpectNear(MixLeft(mixer, 2), {0.0f, 0.01f});

    mixer.SetPaused(true);
    EXPECT_TRUE(mixer.paused());
    ExpectNear(MixLeft(mixer, 3), {0.0f, 0.0f, 0.0f});
    // Ten seconds would run far past a clip of 100 frames, so a pause that held only the mixing
    // side would end the sound here.
    mixer.Advance(10.0);
    EXPECT_TRUE(mixer.IsActive(playing));
    // The two frames mixed before the pause are all that counts; neither the three silent frames
    // nor the ten seconds moved it.
    EXPECT_NEAR(mixer.Position(playing), 2.0 / Mixer::kFrequency, 1e-9);

    mixer.SetPaused(false);
    // On from frame 2, and the owner's pause still holds its sound.
    ExpectNear(MixLeft(mixer, 2), {0.02f, 0.03f});
    EXPECT_FALSE(mixer.IsPlaying(heldByOwner));
    // A held voice is still active though not playing, which is why both questions are asked.
    EXPECT_TRUE(mixer.IsActive(heldByOwner));
}
