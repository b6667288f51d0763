#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::GameObject;
using engine::testing::World;

namespace {

// Counts its callbacks and runs a sequence that waits a tenth of a second between steps.
class Clockwork : public engine::Component {
public:
    int starts = 0;
    int updates = 0;
    int lateUpdates = 0;
    int waits = 0;
    float lastDeltaTime = -1.0f;
    bool escapeSeen = false;

    void Start() override {
        ++starts;
        StartSequence(Tick());
    }
    void Update() override {
        ++updates;
        lastDeltaTime = engine::Time::deltaTime();
        escapeSeen = escapeSeen || engine::Input::GetKeyDown(engine::KeyCode::Escape);
    }
    void LateUpdate() override { ++lateUpdates; }

private:
    engine::Sequence Tick() {
        for (;;) {
            co_await engine::WaitForSeconds(0.1f);
            ++waits;
        }
    }
};

// Fits something to the window: it goes on while the game is held.
class Fitter : public engine::Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
    bool RunsWhileHeld() const override { return true; }
};

// Everything that moves on its own in the world below.
struct Clocks {
    double time = 0.0;
    std::int64_t frames = 0;
    int waits = 0;
    int updates = 0;
    float tweened = 0.0f;
    float bodyY = 0.0f;
    double music = 0.0;
    bool operator==(const Clocks&) const = default;
};

class Hold : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.02f);
        ASSERT_TRUE(world.LoadSceneText(R"({"objects": [
            {"id": "menu", "name": "Menu", "children": [{"id": "item", "name": "Item"}]},
            {"id": "game", "name": "Game"},
            {"id": "body", "name": "Body", "components": [{"type": "Rigidbody2D"}]}]})"))
            << world.LogText();
        menu = GameObject::Find("Menu");
        item = GameObject::Find("Item");
        game = &GameObject::Find("Game")->AddComponent<Clockwork>();
        body = GameObject::Find("Body");
        engine::Tween::Float(*game, 0.0f, 1000.0f, 100.0f, [this](float value) { tweened = value; });
        music = engine::Mixer::Current().Play(
            engine::AudioClip::FromSamples("tone", 1, std::vector<float>(48000, 0.1f)), Looping());
        ASSERT_NE(music, 0u);
        world.Step(10);
    }
    static engine::Mixer::VoiceSettings Looping() {
        engine::Mixer::VoiceSettings settings;
        settings.loop = true;
        return settings;
    }
    Clocks Take() const {
        return {engine::Time::time(),
                engine::Time::frameCount(),
                game->waits,
                game->updates,
                tweened,
                body->transform().position().y,
                engine::Mixer::Current().Position(music)};
    }

    World world;
    GameObject* menu = nullptr;
    GameObject* item = nullptr;
    GameObject* body = nullptr;
    Clockwork* game = nullptr;
    float tweened = 0.0f;
    engine::Mixer::VoiceId music = 0;
};

}  // namespace

// While the game is held nothing of it moves: the clocks, the sequence's wait, the tween, the falling
// body, the music; only the held object's subtree gets its callbacks (its Start too), with no time
// passing, and what only fits the picture to the window. Released, the next frame is one plain frame
// of each.
TEST_F(Hold, NothingAdvancesButTheHeldSubtreeAndTheFrameAfterIsPlain) {
    Clockwork& inMenu = item->AddComponent<Clockwork>();
    Fitter& fitter = GameObject::Find("Game")->AddComponent<Fitter>();
    world.Step();
    const Clocks before = Take();
    world.Step();
    ASSERT_GT(game->waits, 0);
    ASSERT_LT(body->transform().position().y, 0.0f) << "the body falls";
    ASSERT_GT(engine::Mixer::Current().Position(music), 0.0);

    world.runtime().Hold(*menu);
    EXPECT_TRUE(world.runtime().held());
    EXPECT_TRUE(engine::Mixer::Current().held()) << "the mixer hears of the hold at once";
    EXPECT_TRUE(world.HasLog(engine::LogLevel::Info, "[Engine] the game is held; only 'Menu' goes on"));
    Clockwork& startsHeld = item->AddComponent<Clockwork>();
    const Clocks held = Take();
    const int menuUpdates = inMenu.updates;
    const int fits = fitter.updates;
    engine::Input::Current().PressKey(engine::KeyCode::Escape);
    world.Step(50);
    engine::Input::Current().ReleaseKey(engine::KeyCode::Escape);
    EXPECT_EQ(Take(), held);
    EXPECT_EQ(inMenu.updates, menuUpdates + 50) << "the held object goes on";
    EXPECT_EQ(fitter.updates, fits + 50) << "so does what fits the picture to the window";
    EXPECT_EQ(inMenu.lateUpdates, inMenu.updates);
    EXPECT_FLOAT_EQ(inMenu.lastDeltaTime, 0.0f) << "with no time passing";
    EXPECT_TRUE(inMenu.escapeSeen) << "and reads the input";
    EXPECT_EQ(startsHeld.starts, 1) << "a component added under it starts while held";
    EXPECT_EQ(startsHeld.waits, 0) << "but its sequence waits";

    world.runtime().ReleaseHold();
    EXPECT_FALSE(world.runtime().held());
    EXPECT_FALSE(engine::Mixer::Current().held());
    world.Step();
    const Clocks after = Take();
    // One frame moves each clock as the last frame before the hold did.
    EXPECT_NEAR(after.time - held.time, 0.02, 1e-6);
    EXPECT_EQ(after.frames, held.frames + 1);
    EXPECT_EQ(after.updates, held.updates + 1);
    EXPECT_NEAR(after.tweened - held.tweened, held.tweened - before.tweened, 0.01f);
    EXPECT_NEAR(after.music - held.music, 0.02, 1e-6);
    // The body falls on by one step, a step of gravity faster than the one before the hold.
    EXPECT_NEAR(after.bodyY - held.bodyY, held.bodyY - before.bodyY - 9.81f * 0.02f * 0.02f, 1e-3f);
    // The sequence waits the tenth of a second it had left: it did not count the held frames.
    const int waitsAfter = game->waits;
    world.Step(4);
    EXPECT_LE(game->waits, waitsAfter + 1);
}

// A hold ends with its object, and with a scene load; the frames after run the whole game again.
TEST_F(Hold, EndsWhenTheHeldObjectGoesOrTheSceneChanges) {
    world.runtime().Hold(*item);
    world.Step();
    engine::Destroy(*item);
    world.Step(2);
    EXPECT_FALSE(world.runtime().held());
    EXPECT_FALSE(engine::Mixer::Current().held());
    const int updates = game->updates;
    world.Step();
    EXPECT_EQ(game->updates, updates + 1);

    world.runtime().Hold(*menu);
    world.Step();
    ASSERT_TRUE(world.runtime().held());
    engine::SceneManager::LoadScene("Assets/Scenes/Build/First/Title");
    world.Step();
    EXPECT_FALSE(world.runtime().held()) << "a held frame still loads the scene asked for, which ends the hold";
    EXPECT_FALSE(engine::Mixer::Current().held());
}
