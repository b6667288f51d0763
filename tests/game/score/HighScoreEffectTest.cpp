#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include "game/score/HighScoreEffect.h"
#include "ui/ComfortSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using engine::Color;
using game::HighScoreEffect;

namespace {

constexpr Color kYellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
constexpr Color kTextRed{1.0f, 0.0f, 0.0f, 1.0f};

void ExpectColor(Color actual, Color expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// A results canvas with a flash overlay (inactive), a shown panel holding a red text, confetti and the
// effect on an object with its audio source. Frames last 1/16 s, so sums of frame times stay exact.
class RecordEffect : public ::testing::Test {
protected:
    // `settings` overrides the effect's settings; a null value removes one.
    void Load(const nlohmann::ordered_json& settings = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json effect = {{"type", "HighScoreEffect"},
                                         {"newRecordPanel", {{"ref", "panel"}}},
                                         {"newRecordText", {{"ref", "text"}, {"component", "Text"}}},
                                         {"flashOverlay", {{"ref", "flash"}, {"component", "Image"}}},
                                         {"confettiEffect", {{"ref", "confetti"}, {"component", "ParticleSystem"}}},
                                         {"newRecordSE", {{"clip", "audio/success"}}},
                                         {"flashDuration", 0.25},
                                         {"textScaleDuration", 0.5},
                                         {"blinkSpeed", 0.25},
                                         {"blinkCount", 2}};
        for (const auto& [key, value] : settings.items()) {
            if (value.is_null()) {
                effect.erase(key);
            } else {
                effect[key] = value;
            }
        }
        const nlohmann::ordered_json scene = {
            {"objects",
             {{{"id", "canvas"},
               {"name", "Canvas"},
               {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
               {"children",
                {{{"id", "flash"},
                  {"name", "Flash"},
                  {"active", false},
                  {"components", {{{"type", "Image"}, {"color", "#00000000"}}}}},
                 {{"id", "panel"},
                  {"name", "Panel"},
                  {"components", {{{"type", "RectTransform"}}}},
                  {"children",
                   {{{"id", "text"},
                     {"name", "RecordText"},
                     {"components", {{{"type", "Text"}, {"text", "NEW RECORD!"}, {"color", "#FF0000"}}}}}}}}}}},
              {{"id", "confetti"}, {"name", "Confetti"}, {"components", {{{"type", "ParticleSystem"}}}}},
              {{"id", "effect"}, {"name", "Effect"}, {"components", {{{"type", "AudioSource"}}, effect}}}}}};
        world.SetDeltaTime(0.0625f);
        ASSERT_TRUE(world.LoadSceneText(scene.dump())) << world.LogText();
        world.Step();
        fx = engine::FindObjectOfType<HighScoreEffect>();
        ASSERT_NE(fx, nullptr);
        engine::Transform& canvas = engine::GameObject::Find("Canvas")->transform();
        flash = canvas.Find("Flash")->gameObject().GetComponent<engine::Image>();
        panel = &canvas.Find("Panel")->gameObject();
        text = canvas.Find("Panel/RecordText")->gameObject().GetComponent<engine::Text>();
        confetti = engine::FindObjectOfType<engine::ParticleSystem>();
        audio = fx->gameObject().GetComponent<engine::AudioSource>();
        ASSERT_TRUE(flash && panel && text && confetti && audio);
    }

    void ExpectScale(float expected) const {
        const engine::Vec3 scale = text->transform().localScale();
        EXPECT_NEAR(scale.x, expected, 1e-5f);
        EXPECT_NEAR(scale.y, expected, 1e-5f);
        EXPECT_NEAR(scale.z, expected, 1e-5f);
    }

    engine::testing::World world;
    HighScoreEffect* fx = nullptr;
    engine::Image* flash = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* text = nullptr;
    engine::ParticleSystem* confetti = nullptr;
    engine::AudioSource* audio = nullptr;
};

}  // namespace

TEST_F(RecordEffect, TheDefaultsAreTheGamesOwn) {
    const HighScoreEffect defaults;
    EXPECT_FLOAT_EQ(defaults.flashDuration, 0.2f);
    EXPECT_FLOAT_EQ(defaults.textScaleDuration, 0.5f);
    EXPECT_FLOAT_EQ(defaults.blinkSpeed, 0.3f);
    EXPECT_EQ(defaults.blinkCount, 10);
}

// Flash 0.25 s = 4 frames, grow-in 0.5 s = 8 frames, then sound, confetti and 2 blinks of 2 x 0.25 s.
TEST_F(RecordEffect, FlashesGrowsTheTextInThenSoundsConfettiAndBlinks) {
    Load();
    EXPECT_FALSE(panel->activeSelf()) << "hidden when the effect is created";
    fx->PlayNewRecordEffect();
    EXPECT_TRUE(flash->gameObject().activeSelf());
    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float alpha : alphas) {
        SCOPED_TRACE(alpha);
        ExpectColor(flash->color(), Color::White().WithAlpha(alpha));
        EXPECT_FALSE(panel->activeSelf());
        world.Step();
    }
    // Frame 4 after the start: the flash is over, the panel shows and the text grows by 1.2 / 8 a frame.
    EXPECT_FALSE(flash->gameObject().activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    for (int frame = 1; frame <= 8; ++frame) {
        SCOPED_TRACE(frame);
        ExpectScale(1.2f * static_cast<float>(frame) / 8.0f);
        EXPECT_FALSE(audio->isPlaying());
        EXPECT_FALSE(confetti->isPlaying());
        ExpectColor(text->color(), kTextRed);
        world.Step();
    }
    ExpectScale(1.0f);
    EXPECT_TRUE(audio->isPlaying()) << "the record sound";
    EXPECT_TRUE(confetti->isPlaying());
    EXPECT_GT(confetti->particleCount(), 0);

    // Blinks: yellow then white, 4 frames each; mid-points of each half, then the red comes back.
    const Color halves[] = {kYellow, Color::White(), kYellow, Color::White()};
    ExpectColor(text->color(), kYellow);
    for (Color expected : halves) {
        world.Step(2);
        ExpectColor(text->color(), expected);
        world.Step(2);
    }
    world.Step(2);
    ExpectColor(text->color(), kTextRed);
    EXPECT_TRUE(panel->activeSelf()) << "the panel stays shown";
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}

// Reduced motion: the overlay never shows and keeps its colour, and the panel still comes after the
// flash's 4 frames, not sooner.
TEST_F(RecordEffect, ReducedMotionKeepsTheFlashsTimeWithoutItsWhite) {
    Load();
    world.prefs().SetInt(game::ComfortSettings::kReduceMotionKey, 1);
    fx->PlayNewRecordEffect();
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(flash->gameObject().activeSelf());
        ExpectColor(flash->color(), Color{0.0f, 0.0f, 0.0f, 0.0f});
        EXPECT_FALSE(panel->activeSelf());
        world.Step();
    }
    EXPECT_FALSE(flash->gameObject().activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    ExpectScale(1.2f / 8.0f);
}

TEST_F(RecordEffect, AZeroFlashShowsAndHidesTheOverlayAtOnce) {
    Load({{"flashDuration", 0.0}});
    fx->PlayNewRecordEffect();
    EXPECT_FALSE(flash->gameObject().activeSelf());
    ExpectColor(flash->color(), Color::White());  // set white, never faded
    EXPECT_TRUE(panel->activeSelf());
    ExpectScale(0.15f);
}

TEST_F(RecordEffect, TheLastFlashFrameMayFadePastClear) {
    Load({{"flashDuration", 0.2}, {"textScaleDuration", 0.5}});
    fx->PlayNewRecordEffect();
    // Flash frames: elapsed 0.0625, 0.125, 0.1875 stay below 0.2 and one more frame passes it (0.25).
    world.Step(3);
    EXPECT_TRUE(flash->gameObject().activeSelf());
    ExpectColor(flash->color(), Color::White().WithAlpha(1.0f - 0.25f / 0.2f));  // not clamped at 0
    world.Step();
    EXPECT_FALSE(flash->gameObject().activeSelf());
}

TEST_F(RecordEffect, EachMissingSettingSkipsOnlyItsOwnStep) {
    struct Case {
        const char* removed;
        bool flashes;
        bool panelShows;
        bool grows;
        bool sounds;
        bool confettiPlays;
        bool blinks;
    };
    // The panel object of the scene starts shown; without the setting nothing hides or shows it.
    const Case cases[] = {
        {"flashOverlay", false, true, true, true, true, true},
        {"newRecordPanel", true, true, false, true, true, true},
        {"newRecordText", true, true, false, true, true, false},
        {"newRecordSE", true, true, true, false, true, true},
        {"confettiEffect", true, true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        Load({{c.removed, nullptr}});
        text->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
        fx->PlayNewRecordEffect();
        EXPECT_EQ(flash->gameObject().activeSelf(), c.flashes);
        // Four frames on, a flash has just ended and the grow-in taken its first frame; without a flash
        // the grow-in is five frames along.
        world.Step(4);
        EXPECT_EQ(panel->activeSelf(), c.panelShows);
        ExpectScale(!c.grows ? 0.7f : c.flashes ? 0.15f : 0.75f);
        // Ten more: whatever ran before, the last step has run and a blink is mid-way through a half.
        world.Step(10);
        EXPECT_EQ(audio->isPlaying(), c.sounds);
        EXPECT_EQ(confetti->isPlaying(), c.confettiPlays);
        EXPECT_EQ(text->color().g > 0.5f, c.blinks) << "yellow or white while blinking, its own red otherwise";
        EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
        world.ClearLogs();
    }
}

TEST_F(RecordEffect, ASecondRunRepeatsEverythingAndTheTextEndsInItsOwnColour) {
    Load({{"flashDuration", 0.0}, {"textScaleDuration", 0.0}});
    fx->PlayNewRecordEffect();
    ExpectColor(text->color(), kYellow);
    world.Step(6);  // inside the first blink's white half
    ExpectColor(text->color(), Color::White());
    fx->PlayNewRecordEffect();
    EXPECT_FALSE(flash->gameObject().activeSelf());
    ExpectColor(text->color(), kYellow);  // a new blink starts beside the first
    world.Step(40);
    ExpectColor(text->color(), kTextRed);  // not the white the second run found
}

TEST_F(RecordEffect, ScenesMayCallIt) {
    engine::testing::World other;
    ASSERT_TRUE(other.LoadSceneText(R"({"objects": [
        {"id": "fx", "name": "Fx", "components": [{"type": "HighScoreEffect", "flashDuration": 0,
            "newRecordText": {"ref": "t", "component": "Text"}}]},
        {"id": "t", "name": "T", "components": [{"type": "Text", "color": "#FF0000"}]},
        {"name": "Clock", "components": [{"type": "Timeline", "entries": [
            {"time": 0, "target": {"ref": "fx", "component": "HighScoreEffect"}, "call": "PlayNewRecordEffect"}]}]}
    ]})"))
        << other.LogText();
    other.Step(2);
    auto* label = engine::GameObject::Find("T")->GetComponent<engine::Text>();
    EXPECT_NEAR(label->color().b, 4.0f / 255.0f, 1e-6f) << "blinking yellow";
}
