/*
 * Drives DebugHelper with simulated keys and DebugFrameRateUI with set frame times, and checks
 * what they log, store and show. The chord tests share a fixture: keys go into engine::Input, a
 * Step runs the frame in which the helper reacts to them, and the effects are read back from the
 * store, its saved file and the world's logs. Logs pile up until ClearLogs, so its place among the
 * calls decides what a count covers. The frame-rate test builds a world of its own.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"
#include "engine/ui/Text.h"

#include "ui/DebugFrameRateUI.h"
#include "ui/DebugHelper.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/common/FileText.h"
#include "tests/common/TempFolder.h"

using engine::Keepbox;
using engine::KeyCode;
using engine::LogLevel;

namespace {

// The lines name the modifier held: "Ctrl" for Control, "Cmd" for Command.
std::string ResetLine(const std::string& modifier) {
    return "★★★ [DebugHelper] hasSeenED flag RESET! (" + modifier + "+Shift+R pressed) ★★★";
}
std::string DeleteLine(const std::string& modifier) {
    return "★★★ [DebugHelper] ALL Keepbox DELETED! (" + modifier + "+Shift+D pressed) ★★★";
}

// The number right after "value: " is what tells these lines apart; the legend behind it is the
// same for all values.
std::string ValueLine(int value) {
    return "★★★ [DebugHelper] hasSeenED flag value: " + std::to_string(value) + " (-1=not set, 0=not seen, 1=seen) ★★★";
}

/// A DebugHelper over a store kept on disk.
class DebugChords : public ::testing::Test {
protected:
    // The store is made current before the scene loads, so the DebugHelper works on store_ from
    // its first frame.
    DebugChords() {
        Keepbox::SetCurrent(&store_);
        EXPECT_TRUE(
            world_.LoadSceneText(R"({"objects": [{"name": "Debug", "components": [{"type": "DebugHelper"}]}]})"))
            << world_.LogText();
        world_.Step(1);
    }
    // Runs before the members are destroyed, so the current store no longer points at store_ when
    // that goes away.
    ~DebugChords() override { Keepbox::SetCurrent(&world_.prefs()); }

    /// Holds `modifiers`, then presses `keys` together in one frame, then lets everything go.
    void Chord(std::initializer_list<KeyCode> modifiers, std::initializer_list<KeyCode> keys) {
        // The modifiers get a frame of their own, so they are already held when the keys go down.
        // The frame after ReleaseAll lets the release take effect, and a second Chord in the same
        // test starts with nothing held.
        for (KeyCode key : modifiers) engine::Input::Current().PressKey(key);
        world_.Step(1);
        for (KeyCode key : keys) engine::Input::Current().PressKey(key);
        world_.Step(1);
        engine::Input::Current().ReleaseAll();
        world_.Step(1);
    }
    // Reads the file and not store_, so it shows what was really saved; a change still in memory
    // does not appear here.
    std::string SavedFile() const { return testsupport::ReadFile(data_ / "keepbox.json"); }

    // The order of these members matters: store_ opens the path of data_, so the folder must exist
    // first. Destruction runs the other way, so the store is gone before its folder is removed.
    testsupport::TempFolder data_{"debug-chords"};
    Keepbox store_{data_.path()};
    engine::testing::World world_;
};

TEST_F(DebugChords, EachChordNeedsControlOrCommandTogetherWithShift) {
    struct Case {
        const char* name;
        std::vector<KeyCode> modifiers;
        const char* logged;  // the modifier the line names; empty when the chord must not fire
    };
    // The first five rows lack one half of the chord or have Alt in place of Control. The last
    // four mix left and right keys, so either side must count for each modifier.
    const Case cases[] = {
        {"no modifier", {}, ""},
        {"Shift alone", {KeyCode::LeftShift}, ""},
        {"Control alone", {KeyCode::LeftControl}, ""},
        {"Command alone", {KeyCode::RightCommand}, ""},
        {"Alt and Shift", {KeyCode::LeftAlt, KeyCode::RightShift}, ""},
        {"left Control and left Shift", {KeyCode::LeftControl, KeyCode::LeftShift}, "Ctrl"},
        {"right Control and right Shift", {KeyCode::RightControl, KeyCode::RightShift}, "Ctrl"},
        {"left Command and right Shift", {KeyCode::LeftCommand, KeyCode::RightShift}, "Cmd"},
        {"right Command and left Shift", {KeyCode::RightCommand, KeyCode::LeftShift}, "Cmd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, because a chord that fires deletes the flag; the logs are
        // cleared for the same reason, so that the counts below belong to one row.
        store_.SetInt("hasSeenED", 1);
        world_.ClearLogs();
        for (KeyCode key : c.modifiers) engine::Input::Current().PressKey(key);
        world_.Step(1);
        engine::Input::Current().PressKey(KeyCode::R);
        world_.Step(1);
        engine::Input::Current().ReleaseAll();
        world_.Step(1);
        // An empty text starts with the terminator. For "Shift alone" fires is false, so the flag
        // must still be there and the count must be 0; for "Ctrl" it is true, the flag must be
        // gone and the count 1.
        const bool fires = *c.logged != '\0';
        EXPECT_EQ(store_.HasKey("hasSeenED"), !fires);
        EXPECT_EQ(world_.CountLogs(LogLevel::Info, "[DebugHelper] hasSeenED flag RESET!"), fires ? 1 : 0);
        if (fires) {
            EXPECT_TRUE(world_.HasLog(LogLevel::Info, ResetLine(c.logged))) << world_.LogText();
        }
    }
}

TEST_F(DebugChords, ResetDeletesTheFlagAndSavesTheStore) {
    store_.SetInt("hasSeenED", 1);
    store_.SetInt("hasSeenOP", 1);
    // Saving first and finding the flag in the file proves that its absence further down is the
    // work of the chord.
    ASSERT_TRUE(store_.Save());
    ASSERT_NE(SavedFile().find("hasSeenED"), std::string::npos);
    Chord({KeyCode::LeftControl, KeyCode::LeftShift}, {KeyCode::R});
    EXPECT_FALSE(store_.HasKey("hasSeenED"));
    EXPECT_TRUE(store_.HasKey("hasSeenOP"));
    // The test does not save after the chord, so the file can lack the flag only if the helper
    // saved the store itself. The other key must survive in memory and on disk.
    EXPECT_EQ(SavedFile().find("hasSeenED"), std::string::npos) << SavedFile();
    EXPECT_NE(SavedFile().find("hasSeenOP"), std::string::npos);
    EXPECT_EQ(world_.CountLogs(LogLevel::Info, ResetLine("Ctrl")), 1);
}

TEST_F(DebugChords, CheckLogsTheFlagWithMinusOneWhenItIsNotSet) {
    Chord({KeyCode::LeftControl, KeyCode::LeftShift}, {KeyCode::C});
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, ValueLine(-1))) << world_.LogText();
    // The logs are not cleared between the three chords. That does no harm: "value: -1", "value:
    // 0" and "value: 1" do not contain one another, so an earlier line cannot pass for a later
    // one.
    store_.SetInt("hasSeenED", 0);
    Chord({KeyCode::LeftCommand, KeyCode::LeftShift}, {KeyCode::C});
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, ValueLine(0))) << world_.LogText();
    store_.SetInt("hasSeenED", 1);
    Chord({KeyCode::RightControl, KeyCode::RightShift}, {KeyCode::C});
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, ValueLine(1))) << world_.LogText();
}

TEST_F(DebugChords, DeleteWipesTheWholeStoreOnDiskLikeAFirstRun) {
    // Plain placeholder texts do here, since the test looks at which keys remain and reads none of
    // these values.
    for (const char* key : {"difficultyNum", "langID", "HighScore_Normal", "HighScore_Easy", "clearCount"}) {
        store_.SetString(key, "encrypted text");
    }
    store_.SetInt("hasSeenOP", 1);
    store_.SetInt("hasSeenED", 1);
    ASSERT_TRUE(store_.Save());
    Chord({KeyCode::RightCommand, KeyCode::RightShift}, {KeyCode::D});
    EXPECT_TRUE(store_.Keys().empty());
    // The deletion is expected as a warning, while the reset and check lines are expected at info
    // level.
    EXPECT_TRUE(world_.HasLog(LogLevel::Warning, DeleteLine("Cmd")));
    // A second store opened on the same folder sees what a new start would load, independent of
    // what store_ holds in memory.
    Keepbox reread(data_.path());
    EXPECT_TRUE(reread.Keys().empty()) << SavedFile();
    EXPECT_EQ(reread.GetInt("hasSeenOP", 0), 0);
}

TEST_F(DebugChords, ChordsInOneFrameRunResetThenCheckThenDelete) {
    store_.SetInt("hasSeenED", 1);
    store_.SetInt("langID", 2);
    // C comes after R: the flag is gone already.
    Chord({KeyCode::LeftControl, KeyCode::LeftShift}, {KeyCode::D, KeyCode::C, KeyCode::R});
    // The keys were pressed as D, C, R, but the lines must come as reset, check, delete, so the
    // order is the helper's and not that of the presses. Comparing the whole list also rules out a
    // repeated or extra line.
    std::vector<std::string> lines;
    for (const auto& line : world_.logs()) {
        if (line.text.find("[DebugHelper]") != std::string::npos) lines.push_back(line.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{ResetLine("Ctrl"), ValueLine(-1), DeleteLine("Ctrl")}));

    // The delete chord above emptied the store, so the flag has to be set again.
    store_.SetInt("hasSeenED", 1);
    world_.ClearLogs();
    // Without R, C still reads the flag before D deletes it.
    Chord({KeyCode::LeftControl, KeyCode::LeftShift}, {KeyCode::D, KeyCode::C});
    EXPECT_TRUE(world_.HasLog(LogLevel::Info, ValueLine(1)));
    EXPECT_FALSE(store_.HasKey("hasSeenED"));
}

// A script (or a fast hand) sends a chord as one burst: Control, Shift and C go down, then up again, in a
// row. However the frames cut the burst, the chord fires once, in the frame C goes down, also when its
// modifiers are let go in that same frame. Control tapped and let go a frame before C is no chord.
TEST_F(DebugChords, AChordSentAsOneBurstFiresOnceWhereverTheFramesCutIt) {
    struct Event {
        KeyCode key;
        bool down;
    };
    // Each modifier goes down before C and comes up after it, so both are held at the moment C is
    // pressed, whatever the frames make of it.
    const std::vector<Event> burst = {{KeyCode::LeftControl, true}, {KeyCode::LeftShift, true},
                                      {KeyCode::C, true},           {KeyCode::C, false},
                                      {KeyCode::LeftShift, false},  {KeyCode::LeftControl, false}};
    const auto post = [](const Event& event) {
        if (event.down) {
            engine::Input::Current().PressKey(event.key);
        } else {
            engine::Input::Current().ReleaseKey(event.key);
        }
    };
    // Six events give seven cuts. With cut 0 the first frame is empty and the whole burst falls
    // into the second; with cut 2 the modifiers go down in the first frame, and C and all the
    // releases come in the second; with cut 6 everything falls into the first.
    for (std::size_t cut = 0; cut <= burst.size(); ++cut) {
        SCOPED_TRACE("events in the first frame: " + std::to_string(cut));
        world_.ClearLogs();
        for (std::size_t i = 0; i < cut; ++i) post(burst[i]);
        world_.Step(1);
        for (std::size_t i = cut; i < burst.size(); ++i) post(burst[i]);
        world_.Step(1);
        // A further frame without events would show a chord that fires a second time. The value is
        // -1 because this test does not set the flag.
        world_.Step(1);
        EXPECT_EQ(world_.CountLogs(LogLevel::Info, ValueLine(-1)), 1) << world_.LogText();
    }

    world_.ClearLogs();
    // Control is down and up again within the first frame, while Shift stays held into the second.
    // When C arrives, Control belongs to an earlier frame, so nothing may be logged.
    post({KeyCode::LeftControl, true});
    post({KeyCode::LeftControl, false});
    post({KeyCode::LeftShift, true});
    world_.Step(1);
    post({KeyCode::C, true});
    post({KeyCode::C, false});
    post({KeyCode::LeftShift, false});
    world_.Step(1);
    world_.Step(1);
    EXPECT_FALSE(world_.HasLog(LogLevel::Info, "[DebugHelper]")) << world_.LogText();
}

TEST(DebugFrameRate, SetsTheTargetFrameRateAndShowsOneOverTheUnscaledFrameTime) {
    // The target frame rate is static state that outlives this world, so it is noted here and put
    // back at the end.
    const int before = engine::Application::targetFrameRate();
    engine::testing::World world;
    ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
        {"id": "label", "name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Rate", "components": [{"type": "DebugFrameRateUI", "_targetFrameRate": 30,
            "_text": {"ref": "label", "component": "Text"}}]}]})"))
        << world.LogText();
    const engine::Text& label = *engine::GameObject::Find("Label")->GetComponent<engine::Text>();
    struct Case {
        float dt;
        const char* shown;
    };
    // 1 / 0.0167 = 59.88..., 1 / 0.03 = 33.33..., 1 / 0.25 = 4.
    const Case cases[] = {{0.0167f, "59.9"}, {0.03f, "33.3"}, {0.25f, "4.0"}};
    // The label shows one decimal, rounded: a frame of 0.0167 s gives 59.88 and so "59.9", and
    // 0.25 s gives "4.0" with its zero kept.
    for (const Case& c : cases) {
        world.SetDeltaTime(c.dt);
        world.Step(1);
        EXPECT_EQ(label.text, c.shown);
    }
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    // Slowed game time leaves the measure alone: it reads the unscaled frame time.
    engine::Time::SetTimeScale(0.5f);
    // At half speed this frame has 0.125 s of game time, which would show as "8.0"; "4.0" means
    // the real 0.25 s was used.
    world.SetDeltaTime(0.25f);
    world.Step(1);
    // Put back before the check, as the time scale is static too.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(label.text, "4.0");
    engine::Application::SetTargetFrameRate(before);
}

}  // namespace
