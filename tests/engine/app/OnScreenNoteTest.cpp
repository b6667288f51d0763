#include "engine/app/MuteToggle.h"
#include "engine/app/OnScreenNote.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using Kind = OnScreenNote::Kind;

/// Puts the English defaults back when a test that handed the notes a text source ends.
struct TextSourceScope {
    explicit TextSourceScope(OnScreenNote::TextSource source) { OnScreenNote::SetTextSource(std::move(source)); }
    ~TextSourceScope() { OnScreenNote::SetTextSource(nullptr); }
};

void TapM(testing::World& world) {
    Input::Current().PressKey(KeyCode::M);
    Input::Current().ReleaseKey(KeyCode::M);
    world.Step();
}

// M shows "Sound off", the next M "Sound on": each note is shown whole for a second, fades out over the
// next half second and is gone, on the frame clock whatever the game's time scale (the quit dialog
// holds the game at 0).
TEST(OnScreenNote, MShowsSoundOffThenSoundOnAndEachNoteFadesAwayAfterASecond) {
    testing::World world;
    world.SetDeltaTime(0.05f);
    world.runtime().GetSystem<MuteToggle>();
    OnScreenNote& note = *world.runtime().FindSystem<OnScreenNote>();
    EXPECT_EQ(note.noteText(), "");
    EXPECT_EQ(note.noteAlpha(), 0.0f);

    TapM(world);
    EXPECT_TRUE(Mixer::Current().muted());
    EXPECT_EQ(note.noteText(), "Sound off");
    EXPECT_EQ(note.noteAlpha(), 1.0f);
    Time::SetTimeScale(0.0f);
    world.Advance(0.9f);
    EXPECT_EQ(note.noteAlpha(), 1.0f);
    world.Advance(0.35f);
    EXPECT_GT(note.noteAlpha(), 0.0f);
    EXPECT_LT(note.noteAlpha(), 1.0f);
    world.Advance(0.3f);
    EXPECT_EQ(note.noteText(), "");
    EXPECT_EQ(note.noteAlpha(), 0.0f);
    Time::SetTimeScale(1.0f);

    TapM(world);
    EXPECT_FALSE(Mixer::Current().muted());
    EXPECT_EQ(note.noteText(), "Sound on");
    // A press while a note is on show starts the new one whole.
    world.Advance(1.2f);
    ASSERT_LT(note.noteAlpha(), 1.0f);
    TapM(world);
    EXPECT_EQ(note.noteText(), "Sound off");
    EXPECT_EQ(note.noteAlpha(), 1.0f);
}

// The game's text source answers in the player's language; an empty answer, or no source, gives the
// English default. The source is asked as a note or the overlay is shown.
TEST(OnScreenNote, TextsComeFromTheGamesSourceWithTheEnglishDefaultsBehind) {
    testing::World world;
    OnScreenNote& note = world.runtime().GetSystem<OnScreenNote>();
    int asked = 0;
    {
        TextSourceScope scope([&](Kind kind) {
            ++asked;
            return kind == Kind::SoundOff ? std::string("おと オフ") : std::string();
        });
        note.Show(Kind::SoundOff);
        EXPECT_EQ(note.noteText(), "おと オフ");
        note.Show(Kind::SoundOn);
        EXPECT_EQ(note.noteText(), "Sound on");
        note.SetPaused(true);
        EXPECT_TRUE(note.pausedShown());
        EXPECT_EQ(note.pausedText(), "Paused");
        world.Step(3);
        EXPECT_EQ(asked, 3);
        note.SetPaused(false);
        EXPECT_FALSE(note.pausedShown());
        EXPECT_EQ(note.pausedText(), "");
    }
    for (Kind kind : {Kind::SoundOff, Kind::SoundOn, Kind::Paused}) {
        EXPECT_EQ(OnScreenNote::TextOf(kind), OnScreenNote::DefaultText(kind));
    }
}

Color Blend(Color over, Color under) {
    const float a = over.a;
    return {over.r * a + under.r * (1.0f - a), over.g * a + under.g * (1.0f - a), over.b * a + under.b * (1.0f - a),
            1.0f};
}

// Drawn over the game area (the main camera's viewport, here the left half of a 540 x 960 screen): the
// note in a slate box centred near its top, the paused overlay dimming all of it with the word in its
// middle; nothing is drawn outside it.
TEST(OnScreenNote, TheNoteAndThePausedOverlayAreDrawnOverTheGameArea) {
    testing::OffscreenWorld offscreen;
    testing::World& world = offscreen.world();
    Camera& camera = GameObject::Create("camera").AddComponent<Camera>();
    camera.backgroundColor = Color::White();
    camera.SetRect({0.0f, 0.0f, 0.5f, 1.0f});
    OnScreenNote& note = world.runtime().GetSystem<OnScreenNote>();
    const Color white = Color::White();
    const Color slate = Blend({0.12f, 0.16f, 0.2f, 0.85f}, white);
    const Color dimmed = Blend({0.0f, 0.0f, 0.0f, 0.55f}, white);

    world.Step();
    std::shared_ptr<Texture> picture = offscreen.Picture();
    EXPECT_TRUE(testing::Near(picture->PixelAt(135, 100), white)) << testing::Describe(picture->PixelAt(135, 100));

    // The box's top edge is a tenth of the area's height down (96 pixels); a few rows in it is slate,
    // and the box ends before the area does.
    note.Show(Kind::SoundOff);
    world.Step();
    picture = offscreen.Picture();
    EXPECT_TRUE(testing::Near(picture->PixelAt(40, 98), slate, 0.02f)) << testing::Describe(picture->PixelAt(40, 98));
    EXPECT_TRUE(testing::Near(picture->PixelAt(135, 90), white)) << "above the box";
    EXPECT_TRUE(testing::Near(picture->PixelAt(2, 98), white)) << "left of the box";
    EXPECT_TRUE(testing::Near(picture->PixelAt(300, 98), Color::Black())) << "outside the game area";

    note.SetPaused(true);
    world.Advance(2.0f);
    ASSERT_EQ(note.noteText(), "");
    picture = offscreen.Picture();
    for (const auto& [x, y] : {std::pair{2, 2}, std::pair{267, 957}, std::pair{135, 100}}) {
        EXPECT_TRUE(testing::Near(picture->PixelAt(x, y), dimmed, 0.02f))
            << x << ", " << y << ": " << testing::Describe(picture->PixelAt(x, y));
    }
    EXPECT_TRUE(testing::Near(picture->PixelAt(300, 480), Color::Black())) << "outside the game area";
    // The word: white glyphs in the middle row of the area, over the dimming.
    int bright = 0;
    for (int x = 0; x < 270; ++x) bright += picture->PixelAt(x, 480).r > 0.9f ? 1 : 0;
    EXPECT_GT(bright, 0);

    note.SetPaused(false);
    world.Step();
    EXPECT_TRUE(testing::Near(offscreen.Picture()->PixelAt(135, 480), white));
}

}  // namespace
}  // namespace engine
