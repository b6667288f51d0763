/*
 * Checks audio sources by stepping a simulated world frame by frame and counting how many frames
 * pass before a source falls silent. Expected counts come from a clip's length, the frame time and
 * the pitch, so sound time is compared with game time without real audio hardware. Where loudness
 * matters, a test pulls a frame straight from the current mixer, the same one the sources play
 * through. The scene tests build sources from JSON instead, and the device tests open the mixer's
 * output by driver name.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using engine::AudioClip;
using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;
using engine::Mixer;
using engine::testing::World;

namespace {

// Every sample has the same level, so what a mix yields depends on the volumes alone and not on
// how far the clip has played. Rounding to the nearest frame keeps a product that lands just under
// a whole number from losing a frame.
std::shared_ptr<const AudioClip> Tone(float seconds, float level = 0.5f) {
    const auto frames = static_cast<std::size_t>(std::lround(seconds * AudioClip::kFrequency));
    return AudioClip::FromSamples("tone", 1, std::vector<float>(frames, level));
}

// Whole frames of `frameTime` until a clip of `length` seconds at `pitch` is over: the smallest k with
// k * frameTime * pitch >= length.
int FramesToFinish(double length, double frameTime, double pitch) {
    // Without the small subtraction, a quotient such as 30.0000000001 from floating-point division
    // would be rounded up to 31 frames.
    return static_cast<int>(std::ceil(length / (frameTime * pitch) - 1e-6));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : source(world.CreateObject("speaker").AddComponent<AudioSource>()) {}

    // Steps until the source falls silent; the number of frames it took, or -1 after `limit`.
    int FramesUntilSilent(int limit = 1000) {
        // Counting from 1 makes the result equal the number of steps taken, the frame that ended
        // the sound included.
        for (int frame = 1; frame <= limit; ++frame) {
            world.Step();
            if (!source.isPlaying()) return frame;
        }
        // No expected frame count is negative, so a sound that never ends fails the caller's
        // comparison instead of hanging the test.
        return -1;
    }

    // Must stay declared before the source: members are initialised in declaration order, and the
    // reference is bound to a component created in this world.
    World world;
    AudioSource& source;
};

}  // namespace

TEST_F(AudioSourceTest, AOneShotPlaysForItsLengthDividedByThePitch) {
    std::string error;
    const auto kick = engine::LoadAudioClip("audio/kick", error);
    ASSERT_TRUE(kick) << error;
    struct Case {
        const char* name;
        std::shared_ptr<const AudioClip> clip;
        float pitch;
    };
    const Case cases[] = {
        {"half a second at pitch 1", Tone(0.5f), 1.0f},
        {"half a second at pitch 2", Tone(0.5f), 2.0f},
        {"a third of a second at pitch 2", Tone(1.0f / 3.0f), 2.0f},
        {"the kick at pitch 1", kick, 1.0f},
        {"the kick at pitch 2", kick, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.SetPitch(c.pitch);
        // Steps once with the new pitch set and nothing playing, so that each case begins from a
        // silent source.
        world.Step();
        ASSERT_FALSE(source.isPlaying());
        source.PlayOneShot(c.clip);
        EXPECT_TRUE(source.isPlaying());
        // The clip's own length is used because the kick is loaded by key and not made to measure.
        // A third of a second at pitch 2 gives (1/3) / (2/60) = 10 frames.
        EXPECT_EQ(FramesUntilSilent(), FramesToFinish(c.clip->length(), world.deltaTime(), c.pitch));
    }
    // Half a second is 30 frames at 60 per second, 15 at double pitch.
    EXPECT_EQ(FramesToFinish(0.5, 1.0 / 60.0, 1.0), 30);
    // Literal numbers check the helper itself, since the loop above would not notice a mistake
    // that it shared with the expectation.
    EXPECT_EQ(FramesToFinish(0.5, 1.0 / 60.0, 2.0), 15);
}

TEST_F(AudioSourceTest, OneShotsOverlapAndTheSourcePlaysUntilTheLastEnds) {
    source.PlayOneShot(Tone(0.5f));
    // After these 15 frames the first sound has 15 left. A source that watched only its first
    // one-shot would fall silent at 15 instead of 30.
    world.Advance(0.25f);
    source.PlayOneShot(Tone(0.5f));
    // The second started 15 frames after the first: 30 more frames from the first's start.
    EXPECT_EQ(FramesUntilSilent(), FramesToFinish(0.5, world.deltaTime(), 1.0));
}

TEST_F(AudioSourceTest, ALoopingSourceKeepsPlayingAndWrapsItsTime) {
    source.SetClip(Tone(0.1f));
    source.SetLoop(true);
    source.Play();
    for (int frame = 1; frame <= 123; ++frame) {
        world.Step();
        ASSERT_TRUE(source.isPlaying()) << "frame " << frame;
        // The bound is strict because reaching the clip's end already counts as the start of the
        // next round.
        ASSERT_LT(source.time(), 0.1f);
    }
    // 123 frames of 1/60 s are 20 whole rounds of 0.1 s and half a round more.
    EXPECT_NEAR(source.time(), 0.05f, 1e-3f);

    // Switching the loop off lets the current round finish.
    source.SetLoop(false);
    // The round stands at 0.05 s of 0.1 s, so 3 more frames finish it.
    EXPECT_EQ(FramesUntilSilent(), FramesToFinish(0.05, world.deltaTime(), 1.0));
}

TEST_F(AudioSourceTest, StopSilencesTheMainClipAndEveryOneShotAtOnce) {
    source.SetClip(Tone(2.0f));
    source.Play();
    source.PlayOneShot(Tone(2.0f));
    world.Step(10);
    // Shows that the clip had moved on, so the zero read after Stop is a real rewind.
    EXPECT_GT(source.time(), 0.0f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);
    world.Step();
    EXPECT_FALSE(source.isPlaying());
    // Asks the mixer as well as the source, so a voice left running behind a source that reports
    // silence would be caught.
    EXPECT_EQ(Mixer::Current().activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsEverySoundWhereItIs) {
    source.SetClip(Tone(1.0f));
    source.Play();
    world.Step(30);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    // Read after pausing, then compared exactly: a held position must not drift at all during the
    // 30 frames that follow.
    const float heldAt = source.time();
    world.Step(30);
    EXPECT_EQ(source.time(), heldAt);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    // About half a second is left, so roughly 30 frames are expected. The time spent paused must
    // not count towards them.
    EXPECT_EQ(FramesUntilSilent(), FramesToFinish(1.0 - heldAt, world.deltaTime(), 1.0));
}

TEST_F(AudioSourceTest, PitchAndVolumeChangesReachSoundsAlreadyPlaying) {
    source.SetClip(Tone(1.0f, 0.8f));
    source.Play();
    world.Step(30);  // half of it played

    // Pitch 0 holds it; the music still counts as playing.
    source.SetPitch(0.0f);
    // Half a second of frames at pitch 0 would have ended the clip, had they still moved it.
    world.Step(30);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.5f, 1e-3f);

    source.SetVolume(0.25f);
    float out[2];
    // Mixed while the pitch is still 0, so pulling this frame does not use up any of the half
    // second counted below. The expected sample is 0.8 * 0.25 = 0.2.
    Mixer::Current().Mix(out, 1);
    EXPECT_FLOAT_EQ(out[0], 0.8f * 0.25f);

    // The other half at double pitch takes a quarter second.
    source.SetPitch(2.0f);
    EXPECT_EQ(FramesUntilSilent(), FramesToFinish(0.5, world.deltaTime(), 2.0));
}

TEST_F(AudioSourceTest, ALoopingMainClipIsMusicAndEverythingElseAnEffect) {
    Mixer& mixer = Mixer::Current();
    // The two buses get different volumes so that the level heard tells which one a sound went to:
    // 0.4 for music, 0.2 for effects.
    mixer.SetBusVolume(Mixer::Bus::Music, 0.5f);
    mixer.SetBusVolume(Mixer::Bus::Effects, 0.25f);
    struct Case {
        const char* name;
        bool loop;
        bool oneShot;
        float expected;
    };
    const Case cases[] = {
        {"looping main clip", true, false, 0.8f * 0.5f},
        {"main clip once", false, false, 0.8f * 0.25f},
        {"one-shot of a looping source", true, true, 0.8f * 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the previous case's sound, which lasts a second and would otherwise be added to
        // this case's sample.
        source.Stop();
        source.SetLoop(c.loop);
        if (c.oneShot) {
            source.PlayOneShot(Tone(1.0f, 0.8f));
        } else {
            source.SetClip(Tone(1.0f, 0.8f));
            source.Play();
        }
        float out[2];
        mixer.Mix(out, 1);
        EXPECT_FLOAT_EQ(out[0], c.expected);
    }
}

TEST_F(AudioSourceTest, SettersClampToTheirRanges) {
    struct Case {
        float asked;
        float volume;
        float pitch;
    };
    // One input goes to both setters because their ranges differ: volume is held to 0..1 and pitch
    // to 0..3. So 2 becomes volume 1 but stays pitch 2, and 9 becomes 1 and 3.
    const Case cases[] = {{-1.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {2.0f, 1.0f, 2.0f}, {9.0f, 1.0f, 3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        source.SetVolume(c.asked);
        source.SetPitch(c.asked);
        EXPECT_EQ(source.volume(), c.volume);
        EXPECT_EQ(source.pitch(), c.pitch);
    }
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWhereTheNextPlayStarts) {
    source.SetClip(Tone(1.0f));
    source.SetTime(0.75f);
    EXPECT_EQ(source.time(), 0.75f);
    source.Play();
    EXPECT_NEAR(source.time(), 0.75f, 1e-4f);
    // Starting at 0.75 s leaves a quarter second, or 15 frames. A start from the beginning would
    // take 60.
    EXPECT_EQ(FramesUntilSilent(), FramesToFinish(0.25, world.deltaTime(), 1.0));
    // Seeking a playing clip moves it.
    source.Play();
    world.Step();
    source.SetTime(0.9f);
    EXPECT_NEAR(source.time(), 0.9f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayingWithoutAClipOrWhileInactiveOnlyWarns) {
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Audio] AudioSource on 'speaker' has no clip to play"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "PlayOneShot was given no clip"), 1);
    // From here the clip is valid, so the refusal and its warning can only come from the object
    // being inactive.
    source.gameObject().SetActive(false);
    source.PlayOneShot(Tone(0.5f));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(world.HasLog(LogLevel::Warning, "is inactive or disabled"));
}

TEST_F(AudioSourceTest, DestroyingTheSourceEndsItsSounds) {
    source.PlayOneShot(Tone(1.0f));
    // Only the mixer is asked afterwards, as the source reference belongs to the destroyed object.
    // The tone lasts a second, so one step cannot have ended it naturally.
    engine::Destroy(source.gameObject());
    world.Step();
    EXPECT_EQ(Mixer::Current().activeVoiceCount(), 0);
}

TEST(AudioSourceScene, PlayOnAwakeStartsTheClipWheneverTheSourceIsShown) {
    World world;
    // BGM leaves playOnAwake out and is expected to play, so this also pins the default to on; SE
    // turns it off. The assertion must stop the test on failure, because the lookups below are
    // dereferenced unchecked.
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "music", "name": "BGM", "components": [
            {"type": "AudioSource", "clip": {"clip": "audio/bgm1"}, "loop": true, "volume": 0.5, "pitch": 1.5}]},
        {"id": "se", "name": "SE", "components": [
            {"type": "AudioSource", "clip": {"clip": "audio/bgm1"}, "playOnAwake": false}]}
    ]})"))
        << world.LogText();
    auto* music = GameObject::Find("BGM")->GetComponent<AudioSource>();
    auto* effects = GameObject::Find("SE")->GetComponent<AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(effects->isPlaying());
    EXPECT_EQ(music->volume(), 0.5f);
    EXPECT_EQ(music->pitch(), 1.5f);
    // One clip for every user of the path.
    EXPECT_EQ(music->clip(), effects->clip());
    EXPECT_EQ(music->clip()->name(), "audio/bgm1");
    // Reading the field back gives the same JSON shape that the scene used, with the clip's key
    // and not its samples.
    EXPECT_EQ(engine::ComponentRegistry::Instance().ReadField(*music, "clip"), engine::Json({{"clip", "audio/bgm1"}}));

    // Twenty frames at pitch 1.5 play half a second of the clip, so the zero read at the end means
    // a restart and not a resume.
    world.Step(20);
    music->gameObject().SetActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject().SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->time(), 0.0f);
}

TEST(AudioSourceScene, AClipThatCannotBeLoadedIsALoadErrorNamingTheKey) {
    World world;
    EXPECT_FALSE(world.LoadSceneText(R"({"objects": [
        {"name": "BGM", "components": [{"type": "AudioSource", "clip": {"clip": "audio/no-such-sound"}}]}
    ]})"));
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "no-such-sound")) << world.LogText();
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "clip")) << world.LogText();
    // The key itself is one that loads, so what is refused here is the bare string in place of an
    // object.
    EXPECT_FALSE(world.LoadSceneText(R"({"objects": [
        {"name": "BGM", "components": [{"type": "AudioSource", "clip": "audio/kick"}]}
    ]})"));
    EXPECT_TRUE(world.HasLog(LogLevel::Error, "expected {\"clip\"")) << world.LogText();
}

TEST(AudioDevice, WithoutASoundDeviceTheMixerWarnsOnceAndKeepsTheFrameClock) {
    World world;
    Mixer& mixer = Mixer::Current();
    EXPECT_FALSE(mixer.OpenDevice("no-such-driver"));
    EXPECT_FALSE(mixer.deviceOpen());
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[Audio] "), 1) << world.LogText();
    // The total is checked too, so that no message of another kind or level slips in beside the
    // one warning.
    EXPECT_EQ(world.logs().size(), 1u) << world.LogText();

    auto& source = world.CreateObject("speaker").AddComponent<AudioSource>();
    source.PlayOneShot(Tone(0.5f));
    // Stops one frame short, at 29 of 30, to show that the sound ends exactly on the frame clock
    // and not merely at some point.
    world.Step(FramesToFinish(0.5, world.deltaTime(), 1.0) - 1);
    EXPECT_TRUE(source.isPlaying());
    world.Step();
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioDevice, TheDummyDriverOpensAndClosesCleanly) {
    World world;
    Mixer& mixer = Mixer::Current();
    ASSERT_TRUE(mixer.OpenDevice("dummy")) << world.LogText();
    EXPECT_TRUE(mixer.deviceOpen());
    EXPECT_TRUE(mixer.OpenDevice("dummy"));  // already open
    auto& source = world.CreateObject("speaker").AddComponent<AudioSource>();
    source.SetClip(Tone(0.2f));
    source.SetLoop(true);
    source.Play();
    // Its end is not asserted, since how much of its 0.1 s has been consumed depends on the device
    // and not on the steps taken.
    source.PlayOneShot(Tone(0.1f));
    world.Step(5);
    source.SetVolume(0.3f);
    EXPECT_TRUE(source.isPlaying());  // the loop goes on whatever the device has consumed
    mixer.CloseDevice();
    EXPECT_FALSE(mixer.deviceOpen());
    EXPECT_TRUE(world.logs().empty()) << world.LogText();
}
