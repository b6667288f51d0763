/*
 * Runs the game headless for eight frames at a time, taps the M key from a scripted component, and
 * checks the mixer's mute state, the log lines and the stored choice. Play builds a new engine for
 * each run, while the data folder belongs to the fixture, so what one run stores is there for the
 * next run of the same test. The collected log lines also carry over from run to run until a test
 * clears them.
 */
#include "engine/app/Engine.h"
#include "engine/app/MuteToggle.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Taps M in the frames of `tapAt` (the tap belongs to the frame after) and notes whether the mixer is
// muted in each frame.
class MuteScript : public Component {
public:
    std::set<std::int64_t> tapAt;
    std::map<std::int64_t, bool> mutedIn;

    void Update() override {
        const std::int64_t frame = Time::frameCount();
        // Noted before the tap below, so a frame that taps still records the state it began with.
        mutedIn[frame] = Mixer::Current().muted();
        if (tapAt.contains(frame)) {
            Input::Current().PressKey(KeyCode::M);
            Input::Current().ReleaseKey(KeyCode::M);
        }
    }
};

class EngineMute : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        options_.frames = 8;
        options_.dataDir = dataDir_.path().string();
        // Keeps only the sound lines, so that tests can compare the whole list exactly. The sink
        // captures the fixture, so TearDown has to remove it before the fixture goes.
        sink_ = Log::AddSink([this](LogLevel, std::string_view line) {
            if (line.starts_with("[Audio] sound")) audioLines_.emplace_back(line);
        });
    }
    void TearDown() override { Log::RemoveSink(sink_); }

    struct Run {
        bool mutedAtStart = false;
        std::map<std::int64_t, bool> mutedIn;
    };

    // One whole run of the game on the same data folder, tapping M in `tapAt`.
    Run Play(std::set<std::int64_t> tapAt) {
        Run run;
        Engine engine(options_);
        // Read before the display, the scene or any frame, so a stored mute must already be in
        // force once the engine is built.
        run.mutedAtStart = engine.runtime().GetSystem<Mixer>().muted();
        EXPECT_TRUE(engine.StartDisplay());
        EXPECT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
        auto& script = GameObject::Create("mute").AddComponent<MuteScript>();
        script.tapAt = std::move(tapAt);
        engine.Loop();
        run.mutedIn = script.mutedIn;
        EXPECT_TRUE(engine.Finish());
        return run;
    }

    // Opens its own Keepbox on the folder after the run, so the value comes from what the run left
    // there.
    std::int32_t Stored() const {
        Keepbox store(dataDir_.path());
        EXPECT_TRUE(store.HasKey(MuteToggle::kMutedKey));
        return store.GetInt(MuteToggle::kMutedKey);
    }

    testsupport::TempFolder dataDir_{"engine-mute"};
    Options options_;
    Log::SinkId sink_ = 0;
    std::vector<std::string> audioLines_;
};

TEST_F(EngineMute, MTogglesTheSoundAndTheChoiceOutlivesTheRun) {
    const Run first = Play({3});
    EXPECT_FALSE(first.mutedAtStart);
    // A tap in frame 3 counts from frame 4: frames up to 3 are audible, later ones muted.
    for (const auto& [frame, muted] : first.mutedIn) EXPECT_EQ(muted, frame > 3) << "frame " << frame;
    EXPECT_EQ(audioLines_, std::vector<std::string>{"[Audio] sound muted (M turns it back on)"});
    EXPECT_EQ(Stored(), 1);

    // A new start reads the choice before anything plays, and M brings the sound back.
    audioLines_.clear();
    const Run second = Play({2});
    EXPECT_TRUE(second.mutedAtStart);
    for (const auto& [frame, muted] : second.mutedIn) EXPECT_EQ(muted, frame <= 2) << "frame " << frame;
    EXPECT_EQ(audioLines_, std::vector<std::string>{"[Audio] sound on"});
    EXPECT_EQ(Stored(), 0);

    audioLines_.clear();
    const Run third = Play({});
    EXPECT_FALSE(third.mutedAtStart);
    EXPECT_TRUE(audioLines_.empty());
}

TEST_F(EngineMute, TwoTapsInARowMuteAndUnmuteWithALineEach) {
    const Run run = Play({2, 3});
    // The tap in frame 2 mutes frame 3, and the tap in frame 3 unmutes from frame 4, which leaves
    // frame 3 as the only muted one.
    for (const auto& [frame, muted] : run.mutedIn) EXPECT_EQ(muted, frame == 3) << "frame " << frame;
    EXPECT_EQ(audioLines_, (std::vector<std::string>{"[Audio] sound muted (M turns it back on)", "[Audio] sound on"}));
    EXPECT_EQ(Stored(), 0);
}

}  // namespace
}  // namespace engine
