#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/enemies/NextBoss.h"
#include "game/flow/GameController.h"
#include "ui/ComfortSettings.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::testing::World;
using game::GameState;
using game::NextBoss;

namespace {

/// The shipped game scene in `Main`, with a succession object of our own (inactive until `Begin`), the
/// next boss's stand-in, two music objects, a background picture and field objects to clear.
class Succession : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.125f);
        ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
        world.Step(49);
        ASSERT_EQ(State(), GameState::Main);
        next = &world.CreateObject("NextStage");
        oldMusic = &world.CreateObject("OldMusic");
        oldMusic->AddComponent<engine::AudioSource>().Play();
        newMusic = &world.CreateObject("NewMusic");
        newMusic->SetActive(false);
        background = &world.CreateObject("Background").AddComponent<engine::SpriteRenderer>();
        strays.clear();
        for (const char* tag : {"Chicken", "Ball"}) {
            GameObject& stray = world.CreateObject(tag);
            stray.SetTag(tag);
            strays.emplace_back(&stray);
        }
        object = &world.CreateObject("Succession");
        object->SetActive(false);
        succession = &object->AddComponent<NextBoss>();
        succession->nextBossObject = next;
        succession->bgmObject = oldMusic;
        succession->nextBgmObject = newMusic;
        succession->bgImage = background;
    }
    GameState State() const { return game::GameController::Instance()->gameState(); }
    void Begin() {
        object->SetActive(true);
        world.Step(1);
    }
    float Size() const { return engine::Camera::main()->orthographicSize; }

    World world;
    GameObject* next = nullptr;
    GameObject* oldMusic = nullptr;
    GameObject* newMusic = nullptr;
    engine::SpriteRenderer* background = nullptr;
    std::vector<engine::Ref<GameObject>> strays;
    engine::Ref<GameObject> object;
    NextBoss* succession = nullptr;
};

}  // namespace

// Starting clears the field, hides the next boss, stops the beaten stage's music, takes the main camera
// and turns the play to BossAppear; the background reaches (255, 131, 138) in 2 s, not before.
TEST_F(Succession, StartingClearsTheFieldTintsAndBringsTheEntrance) {
    Begin();
    for (const auto& stray : strays) EXPECT_FALSE(stray);
    EXPECT_FALSE(next->activeSelf());
    EXPECT_FALSE(oldMusic->activeSelf());
    EXPECT_EQ(succession->camera.Get(), engine::Camera::main());
    EXPECT_EQ(State(), GameState::BossAppear);

    world.Step(14);  // 1.875 s into the tint
    EXPECT_GT(background->color().g, 131.0f / 255.0f + 1.0e-4f);
    world.Step(1);
    EXPECT_FLOAT_EQ(background->color().r, 1.0f);
    EXPECT_FLOAT_EQ(background->color().g, 131.0f / 255.0f);
    EXPECT_FLOAT_EQ(background->color().b, 138.0f / 255.0f);
    EXPECT_FLOAT_EQ(background->color().a, 1.0f);

    succession->PlayNextBGM();
    EXPECT_TRUE(newMusic->activeSelf());
}

// One second at 0.125 s a frame: the zoom writes the curve's value each frame and the target exactly at
// the end; with zoomTime 0 the target is set at once.
TEST_F(Succession, ZoomsFollowTheChosenCurveAndZeroTimeIsImmediate) {
    Begin();
    const float start = Size();
    struct Case {
        game::EasingType curve;
        float atHalf;  // share of the way at 0.5 s
    };
    float from = start;
    for (const Case& c : {Case{game::EasingType::Linear, 0.5f}, Case{game::EasingType::EaseInQuad, 0.25f}}) {
        succession->selectedEasing = c.curve;
        const float to = from + 2.0f;
        succession->zoomOutCamera(to);
        EXPECT_FLOAT_EQ(Size(), from);
        world.Step(4);
        EXPECT_FLOAT_EQ(Size(), from + 2.0f * c.atHalf);
        world.Step(3);
        EXPECT_LT(Size(), to);
        world.Step(1);
        EXPECT_FLOAT_EQ(Size(), to);
        from = to;
    }
    succession->zoomTime = 0.0f;
    succession->zoomInCamera(start);
    EXPECT_FLOAT_EQ(Size(), start);
}

// With reduced motion the zooms leave the camera's size as it is, for as long as they would last; off
// again, the next zoom moves it.
TEST_F(Succession, ReducedMotionLeavesTheCameraSizeAlone) {
    Begin();
    const float start = Size();
    world.prefs().SetInt(game::ComfortSettings::kReduceMotionKey, 1);
    succession->zoomOutCamera(start + 2.0f);
    for (int frame = 0; frame < 10; ++frame) {
        world.Step();
        ASSERT_FLOAT_EQ(Size(), start) << "frame " << frame;
    }
    world.prefs().SetInt(game::ComfortSettings::kReduceMotionKey, 0);
    succession->zoomOutCamera(start + 2.0f);
    world.Step(8);
    EXPECT_FLOAT_EQ(Size(), start + 2.0f);
}

// The entrance lasts 5 s: handing over at 4.875 s leaves the play in BossAppear for good; at 5 s the
// next boss gets its Main.
TEST_F(Succession, HandingOverBeforeTheEntranceEndsLeavesThePlayInBossAppear) {
    for (int frames : {39, 40}) {
        SCOPED_TRACE(frames);
        if (frames != 39) SetUp();  // a fresh scene for the second case
        Begin();
        world.Step(frames);
        succession->nextBoss();
        EXPECT_TRUE(next->activeSelf());
        EXPECT_FALSE(object->activeSelf());
        world.Step(40);
        EXPECT_EQ(State(), frames == 40 ? GameState::Main : GameState::BossAppear);
    }
}
