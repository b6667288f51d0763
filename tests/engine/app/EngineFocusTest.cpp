#include "engine/app/Engine.h"
#include "engine/app/OnScreenNote.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Application.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl/SdlEvents.h"
#include "engine/platform/sdl/SdlWindow.h"
#include "engine/prefs/Keepbox.h"
#include "engine/render/Renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/common/ScriptedWriteHook.h"
#include "tests/common/TempFolder.h"

namespace engine {
namespace {

// Counts the files the process has put in place (one rename per save).
int SavesSeen(const testsupport::ScriptedWriteHook& hook) {
    int saves = 0;
    for (const AtomicWriteStep& step : hook.seen) saves += step.kind == AtomicWriteStepKind::Rename;
    return saves;
}

// Each frame writes its number into the store, notes how many saves came before it, and moves the
// focus as `focusAt` says, as the window would in its event pump.
class FocusScript : public Component {
public:
    const testsupport::ScriptedWriteHook* hook = nullptr;
    std::map<std::int64_t, bool> focusAt;
    std::map<std::int64_t, int> savesBefore;

    void Update() override {
        const std::int64_t frame = Time::frameCount();
        savesBefore[frame] = SavesSeen(*hook);
        Keepbox::Current().SetInt("frame", static_cast<std::int32_t>(frame));
        if (auto change = focusAt.find(frame); change != focusAt.end()) Application::SetFocused(change->second);
    }
};

class EngineFocus : public ::testing::Test {
protected:
    void SetUp() override {
        options_.headless = true;
        options_.frames = 20;
        options_.dataDir = dataDir_.path().string();
    }
    void TearDown() override { Application::SetFocused(true); }

    testsupport::TempFolder dataDir_{"engine-focus"};
    Options options_;
};

TEST_F(EngineFocus, TheStoreIsSavedOnceEachTimeTheFocusIsLost) {
    testsupport::ScriptedWriteHook hook;
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    auto& script = GameObject::Create("focus").AddComponent<FocusScript>();
    script.hook = &hook;
    // Lost in frame 5, back in frame 8, lost again in frame 12 for the rest of the run.
    script.focusAt = {{5, false}, {8, true}, {12, false}};
    {
        testsupport::WriteHookInstalled installed(hook);
        engine.Loop();
    }
    ASSERT_EQ(script.savesBefore.size(), 20u);
    for (const auto& [frame, saves] : script.savesBefore) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(saves, frame <= 5 ? 0 : frame <= 12 ? 1 : 2);
    }
    EXPECT_EQ(SavesSeen(hook), 2);
    // The last save came right after the frame that lost the focus, with what that frame wrote.
    EXPECT_EQ(Keepbox(engine.dataDir()).GetInt("frame"), 12);
}

// Loses the focus in frame `loseAt`, as the window would, and notes every frame's times.
class PauseScript : public Component {
public:
    std::int64_t loseAt = 0;
    Uint32 wakeEvent = 0;
    std::map<std::int64_t, float> deltaIn;
    std::map<std::int64_t, float> timeIn;

    void Update() override {
        deltaIn[Time::frameCount()] = Time::deltaTime();
        timeIn[Time::frameCount()] = Time::time();
        if (Time::frameCount() != loseAt) return;
        Application::SetFocused(false);
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    }
};

// With a window on the wall clock: while it is in the background no frame runs and the mixer holds its
// sounds; the last frame is shown again under the "Paused" overlay, and drawn again when the window is
// uncovered; when it comes back the overlay goes and the game goes on with a plain frame, whatever time
// passed.
TEST_F(EngineFocus, AWindowInTheBackgroundPausesTheGameAndItsSounds) {
    options_.headless = false;
    options_.frames = 10;
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    Mixer& mixer = engine.runtime().GetSystem<Mixer>();
    Mixer::VoiceSettings looping;
    looping.loop = true;
    const Mixer::VoiceId music =
        mixer.Play(AudioClip::FromSamples("music", 1, std::vector<float>(Mixer::kFrequency, 0.1f)), looping);
    auto& script = GameObject::Create("pause").AddComponent<PauseScript>();
    script.loseAt = 4;
    script.wakeEvent = SDL_RegisterEvents(1);

    // The pause pumps the window's events: the first one it sees is the script's. What the game looks
    // like is noted then, and again after a while away longer than any frame, and then the focus returns.
    struct Seen {
        std::int64_t frame = -1;
        float time = -1.0f;
        bool paused = false;
        double musicAt = -1.0;
        bool overlay = false;
        std::string overlayText;
        std::uint64_t presented = 0;
    };
    Seen before;
    Seen after;
    const OnScreenNote& note = engine.runtime().GetSystem<OnScreenNote>();
    // The pause pumps the window's events again and again; an event pushed while they are handed out
    // comes with the next pump.
    std::uint64_t presentedOnceUncovered = 0;
    const Uint32 backEvent = SDL_RegisterEvents(1);
    const int handler = sdl::AddEventHandler([&](const SDL_Event& event) {
        if (event.type == script.wakeEvent) {
            auto look = [&] {
                return Seen{engine.runtime().frameCount(),
                            Time::time(),
                            mixer.paused(),
                            mixer.Position(music),
                            note.pausedShown(),
                            note.pausedText(),
                            engine.renderer()->stats().frames};
            };
            before = look();
            SDL_Delay(300);
            after = look();
            // Another window moves off this one: the window system asks for it to be drawn again.
            SDL_Event exposed{};
            exposed.type = SDL_WINDOWEVENT;
            exposed.window.windowID = SDL_GetWindowID(engine.window()->handle());
            exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
            SDL_PushEvent(&exposed);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            SDL_Event back{};
            back.type = backEvent;
            SDL_PushEvent(&back);
        } else if (event.type == backEvent) {
            presentedOnceUncovered = engine.renderer()->stats().frames;
            Application::SetFocused(true);
        }
    });
    engine.Loop();
    sdl::RemoveEventHandler(handler);

    EXPECT_EQ(before.frame, 4);
    EXPECT_EQ(after.frame, 4);
    EXPECT_EQ(after.time, script.timeIn.at(4));
    EXPECT_TRUE(before.paused);
    EXPECT_TRUE(after.paused);
    EXPECT_EQ(after.musicAt, before.musicAt);
    // The four frames, then the paused picture; nothing more until the window was uncovered.
    EXPECT_TRUE(before.overlay);
    EXPECT_EQ(before.overlayText, "Paused");
    EXPECT_EQ(before.presented, 5u);
    EXPECT_EQ(after.presented, 5u);
    EXPECT_EQ(presentedOnceUncovered, 6u);
    EXPECT_FALSE(note.pausedShown());
    EXPECT_EQ(engine.renderer()->stats().frames, 10u + 2u);
    // The frame after the pause is a plain 60th of a second, not the time spent away.
    EXPECT_EQ(script.deltaIn.at(5), 1.0f / 60.0f);
    // Paused time does not use up frames, and the sounds play on.
    EXPECT_EQ(engine.runtime().frameCount(), 10);
    EXPECT_FALSE(mixer.paused());
    EXPECT_TRUE(mixer.IsPlaying(music));
}

// Holds the game in frame `holdAt` on its own object; held, it waits longer than any frame on the wall
// clock once and lets the game go on.
class HoldScript : public Component {
public:
    std::int64_t holdAt = 0;
    bool waited = false;
    std::map<std::int64_t, float> deltaIn;

    void Update() override {
        if (Runtime::Current().held()) {
            if (!waited) SDL_Delay(300);
            waited = true;
            Runtime::Current().ReleaseHold();
            return;
        }
        deltaIn[Time::frameCount()] = Time::deltaTime();
        if (Time::frameCount() == holdAt) Runtime::Current().Hold(gameObject());
    }
};

// The game's own pause (a hold) ends as the window's does: the frame after it has a plain 60th of a
// second, not the wall-clock time the held frames took.
TEST_F(EngineFocus, TheFrameAfterTheGamesOwnHoldIsAPlainOne) {
    options_.headless = false;
    options_.frames = 8;
    Engine engine(options_);
    ASSERT_TRUE(engine.StartDisplay());
    ASSERT_TRUE(engine.Boot("Assets/Scenes/Placeholder"));
    auto& script = GameObject::Create("hold").AddComponent<HoldScript>();
    script.holdAt = 3;
    engine.Loop();
    ASSERT_TRUE(script.waited);
    ASSERT_TRUE(script.deltaIn.count(4)) << "the game went on after the hold";
    EXPECT_EQ(script.deltaIn.at(4), 1.0f / 60.0f);
    EXPECT_FALSE(engine.runtime().held());
}

}  // namespace
}  // namespace engine
