#include "engine/app/MuteToggle.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/prefs/Keepbox.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include "game/flow/GameController.h"
#include "ui/ComfortSettings.h"
#include "ui/FrameRateSwitch.h"
#include "ui/PauseMenu.h"
#include "ui/SoundSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/common/SceneSearch.h"
#include "tests/e2e/ScriptedPlayer.h"
#include "tests/e2e/StartUpFixture.h"

using engine::GameObject;
using engine::Keepbox;
using engine::LogLevel;
using engine::Mixer;
using game::SoundSettings;

namespace {

constexpr const char* kMusic = SoundSettings::kMusicVolumeKey;
constexpr const char* kEffects = SoundSettings::kEffectsVolumeKey;

/// What the store holds at start, and what the game makes of it.
struct StartCase {
    const char* name;
    std::function<void(Keepbox&)> store;
    int music;
    int effects;
    /// Warnings naming a bad entry; each such entry is stored again as 100.
    int faults;
};

class SoundAtStart : public testsupport::StartUpFixture, public ::testing::WithParamInterface<StartCase> {
protected:
    SoundAtStart() : StartUpFixture("sound-at-start") {}
    void SetUp() override {
        GetParam().store(store);
        StartUpFixture::SetUp();
    }
};

float Bus(Mixer::Bus bus) { return Mixer::Current().busVolume(bus); }

/// Presses and lets go on the control `name` (a slider, a button), `at` of its width from its left edge,
/// once a press there reaches it (a panel may still be sliding in); false when it never does within a
/// second.
bool ClickControl(engine::testing::World& world, const char* name, float at = 0.5f) {
    const GameObject& slider = *GameObject::Find(name);
    const engine::Canvas* canvas = slider.GetComponentInParent<engine::Canvas>();
    const float width = slider.GetComponent<engine::RectTransform>()->sizeDelta.x;
    const auto point = [&] { return canvas->LocalToScreenPoint(slider.transform(), {width * (at - 0.5f), 0.0f}); };
    const auto reaches = [&] {
        engine::Graphic* top = world.runtime().GetSystem<engine::UiSystem>().Raycast(point());
        return top && engine::UiSystem::HandlerOf(top) == slider.GetComponent<engine::Selectable>();
    };
    for (int frame = 0; frame < 60 && !reaches(); ++frame) world.Step();
    if (!reaches()) return false;
    engine::Input::Current().PressMouse(0, point());
    world.Step();
    engine::Input::Current().ReleaseMouse(0, point());
    world.Step();
    return true;
}

}  // namespace

// The start-up scene sets both buses from the store before anything plays, and the title's music then
// plays at them. A bad entry (no int, out of 0 .. 100, off the steps of 10) is named once, counts as 100
// and is stored as 100.
TEST_P(SoundAtStart, TheStoredVolumesHoldBeforeTheFirstSound) {
    const StartCase& c = GetParam();
    EXPECT_EQ(Mixer::Current().activeVoiceCount(), 0) << "nothing has played yet";
    EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Music), static_cast<float>(c.music) / 100.0f);
    EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Effects), static_cast<float>(c.effects) / 100.0f);

    ASSERT_TRUE(WaitForScene("Title", 2.0f)) << world.LogText();
    world.Step();
    EXPECT_GT(Mixer::Current().activeVoiceCount(), 0) << "the title's music plays";
    EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Music), static_cast<float>(c.music) / 100.0f);
    EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Effects), static_cast<float>(c.effects) / 100.0f);

    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "[SoundSettings] "), c.faults) << world.LogText();
    if (c.faults > 0) {
        EXPECT_TRUE(world.HasLog(LogLevel::Warning, "; it counts as 100 and is stored as such"));
    }
    for (const char* key : {kMusic, kEffects}) {
        if (!store.HasKey(key)) continue;
        ASSERT_EQ(store.TypeOf(key), Keepbox::EntryType::Int) << key;
        EXPECT_EQ(store.GetInt(key), key == kMusic ? c.music : c.effects) << key;
    }
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SoundAtStart,
    ::testing::Values(
        StartCase{"absent", [](Keepbox&) {}, 100, 100, 0},
        StartCase{"the lower limit", [](Keepbox& s) { s.SetInt(kMusic, 0), s.SetInt(kEffects, 10); }, 0, 10, 0},
        StartCase{"the upper limit", [](Keepbox& s) { s.SetInt(kMusic, 90), s.SetInt(kEffects, 100); }, 90, 100, 0},
        StartCase{"beyond both limits", [](Keepbox& s) { s.SetInt(kMusic, -10), s.SetInt(kEffects, 110); }, 100, 100,
                  2},
        StartCase{"off the steps", [](Keepbox& s) { s.SetInt(kMusic, 5), s.SetInt(kEffects, 95); }, 100, 100, 2},
        StartCase{"text and a float", [](Keepbox& s) { s.SetString(kMusic, "50"), s.SetFloat(kEffects, 50.0f); }, 100,
                  100, 2}),
    [](const ::testing::TestParamInfo<StartCase>& param) {
        std::string name = param.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

namespace {

class SettingsOnTheTitle : public testsupport::StartUpFixture {
protected:
    SettingsOnTheTitle() : StartUpFixture("settings-title") {}
    void SetUp() override {
        StartUpFixture::SetUp();
        world.runtime().GetSystem<engine::MuteToggle>();
        ASSERT_TRUE(WaitForScene("Title", 2.0f)) << world.LogText();
        world.Step();
        testsupport::ClickButton(world, *GameObject::Find("SettingsButton"));
        panel = GameObject::Find("Settings");
        ASSERT_TRUE(panel) << "the settings panel is open";
    }
    std::string Shown(const char* name) { return GameObject::Find(name)->GetComponent<engine::Text>()->text; }
    bool MarkShown() { return testsupport::FindEvenInactive("MuteMark")->activeInHierarchy(); }

    GameObject* panel = nullptr;
};

}  // namespace

// A press along a slider stores its notch and sets its bus at once, while the music plays: the ends are
// 0 and 100, and a press between notches takes the nearer one.
TEST_F(SettingsOnTheTitle, ASliderStoresItsNotchAndSetsItsBusAtOnce) {
    struct Case {
        const char* slider;
        float at;
        int percent;
    };
    const Case cases[] = {
        {"MusicSlider", 0.0f, 0},      {"MusicSlider", 0.04f, 0},  {"MusicSlider", 0.06f, 10},
        {"MusicSlider", 0.3f, 30},     {"MusicSlider", 0.94f, 90}, {"MusicSlider", 0.96f, 100},
        {"MusicSlider", 0.99f, 100},   {"EffectsSlider", 0.0f, 0}, {"EffectsSlider", 0.7f, 70},
        {"EffectsSlider", 0.99f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.slider) + " at " + std::to_string(c.at));
        const bool music = std::string(c.slider) == "MusicSlider";
        const int other = store.GetInt(music ? kEffects : kMusic, 100);
        ASSERT_TRUE(ClickControl(world, c.slider, c.at));
        EXPECT_EQ(store.GetInt(music ? kMusic : kEffects, -1), c.percent);
        EXPECT_EQ(store.GetInt(music ? kEffects : kMusic, 100), other) << "the other volume stays";
        EXPECT_FLOAT_EQ(Bus(music ? Mixer::Bus::Music : Mixer::Bus::Effects), static_cast<float>(c.percent) / 100.0f);
        EXPECT_EQ(Shown(music ? "MusicValue" : "EffectsValue"), std::to_string(c.percent) + "%");
        EXPECT_GT(Mixer::Current().activeVoiceCount(), 0) << "the music goes on";
    }
    EXPECT_FALSE(world.HasLog(LogLevel::Warning, "[SoundSettings] ")) << world.LogText();
}

// The toggle and M are one switch: each turns the sound off and on again, the other's state follows, and
// the store keeps the last choice.
TEST_F(SettingsOnTheTitle, TheMuteToggleAndTheMKeyAgreeBothWays) {
    EXPECT_FALSE(MarkShown());
    ASSERT_TRUE(ClickControl(world, "MuteToggle"));
    EXPECT_TRUE(Mixer::Current().muted());
    EXPECT_TRUE(MarkShown());
    EXPECT_EQ(store.GetInt(engine::MuteToggle::kMutedKey, -1), 1);

    engine::Input::Current().PressKey(engine::KeyCode::M);
    world.Step();
    engine::Input::Current().ReleaseKey(engine::KeyCode::M);
    world.Step();
    EXPECT_FALSE(Mixer::Current().muted());
    EXPECT_FALSE(MarkShown()) << "M unmuted, and the toggle shows it";
    EXPECT_EQ(store.GetInt(engine::MuteToggle::kMutedKey, -1), 0);

    engine::Input::Current().PressKey(engine::KeyCode::M);
    world.Step();
    engine::Input::Current().ReleaseKey(engine::KeyCode::M);
    world.Step();
    EXPECT_TRUE(MarkShown()) << "M muted, and the toggle shows it";
    ASSERT_TRUE(ClickControl(world, "MuteToggle"));
    EXPECT_FALSE(Mixer::Current().muted()) << "the toggle unmutes what M muted";
    EXPECT_FALSE(MarkShown());
    EXPECT_EQ(store.GetInt(engine::MuteToggle::kMutedKey, -1), 0);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[Audio] sound muted (M turns it back on)"), 2);
    EXPECT_EQ(world.CountLogs(LogLevel::Info, "[Audio] sound on"), 2);
}

// The reduce-motion toggle switches the stored entry on and off, its mark following; a stored entry that
// is neither 0 nor 1 is named once, counts as off and is stored as 0.
TEST_F(SettingsOnTheTitle, TheReduceMotionToggleIsStoredAndItsMarkFollows) {
    const auto marked = [] { return testsupport::FindEvenInactive("ReduceMotionMark")->activeInHierarchy(); };
    EXPECT_FALSE(marked());
    ASSERT_TRUE(ClickControl(world, "ReduceMotionToggle"));
    EXPECT_EQ(store.GetInt(game::ComfortSettings::kReduceMotionKey, -1), 1);
    EXPECT_TRUE(game::ComfortSettings::ReduceMotion());
    EXPECT_TRUE(marked());
    ASSERT_TRUE(ClickControl(world, "ReduceMotionToggle"));
    EXPECT_EQ(store.GetInt(game::ComfortSettings::kReduceMotionKey, -1), 0);
    EXPECT_FALSE(marked());

    store.SetInt(game::ComfortSettings::kReduceMotionKey, 2);
    world.Step(3);
    EXPECT_FALSE(marked());
    EXPECT_EQ(store.GetInt(game::ComfortSettings::kReduceMotionKey, -1), 0);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning,
                              "[ComfortSettings] the entry \"reduceMotion\" holds 2, not 0 (off) or 1 "
                              "(on); it counts as 0 and is stored as such"),
              1)
        << world.LogText();
    EXPECT_FALSE(Mixer::Current().muted()) << "the sound is left alone";
}

// The title's frame-rate toggle shows the readout of the start-up scene (a measured rate, "59.5"-like)
// and hides it again, the store following.
TEST_F(SettingsOnTheTitle, TheFrameRateToggleShowsAndHidesTheReadout) {
    const auto* frameRate = engine::FindObjectOfType<game::FrameRateSwitch>();
    ASSERT_TRUE(frameRate && frameRate->readout) << "the start-up scene's switch lives on";
    GameObject* readout = frameRate->readout.Get();
    EXPECT_FALSE(readout->activeInHierarchy());
    ASSERT_TRUE(ClickControl(world, "FrameRateToggle"));
    EXPECT_EQ(store.GetInt(game::ComfortSettings::kShowFrameRateKey, -1), 1);
    EXPECT_TRUE(readout->activeInHierarchy());
    EXPECT_TRUE(testsupport::FindEvenInactive("FrameRateMark")->activeInHierarchy());
    world.Step();
    EXPECT_EQ(readout->GetComponent<engine::Text>()->text, "60.0") << "one 60th of a second a frame";
    ASSERT_TRUE(ClickControl(world, "FrameRateToggle"));
    EXPECT_EQ(store.GetInt(game::ComfortSettings::kShowFrameRateKey, -1), 0);
    EXPECT_FALSE(readout->activeInHierarchy());
}

// The pause card carries the same sliders: they show the stored volumes as it opens, and a change made
// while the game is held reaches its bus and the store at once.
TEST(SettingsInThePause, TheSlidersShowTheStoredVolumesAndSetThemWhilePaused) {
    for (const char* stage : {"Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"}) {
        SCOPED_TRACE(stage);
        engine::testing::ScreenSizeScope screen{540, 960};
        engine::testing::World world;
        world.SetDeltaTime(1.0f / 60.0f);
        world.prefs().SetInt(kMusic, 40);
        SoundSettings::Apply();
        ASSERT_TRUE(world.LoadScene(stage)) << world.LogText();
        auto* menu = engine::FindObjectOfType<game::PauseMenu>();
        ASSERT_TRUE(menu);
        for (int frame = 0; frame < 10 * 60 && game::GameController::Instance()->gameState() != game::GameState::Main;
             ++frame)
            world.Step();
        menu->Open();
        world.Step();
        ASSERT_TRUE(menu->IsOpen());
        EXPECT_EQ(GameObject::Find("MusicValue")->GetComponent<engine::Text>()->text, "40%");
        EXPECT_EQ(GameObject::Find("EffectsValue")->GetComponent<engine::Text>()->text, "100%");

        ASSERT_TRUE(ClickControl(world, "EffectsSlider", 0.6f));
        EXPECT_TRUE(menu->IsOpen());
        EXPECT_EQ(world.prefs().GetInt(kEffects, -1), 60);
        EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Effects), 0.6f);
        EXPECT_FLOAT_EQ(Bus(Mixer::Bus::Music), 0.4f);
        EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
    }
}
