#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

#include "game/enemies/Boss.h"
#include "game/enemies/NextBoss.h"
#include "game/flow/GameController.h"
#include "ui/BossHealthBar.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/render/RenderTestSupport.h"

using engine::GameObject;

namespace {

game::GameState State() {
    engine::Ref<game::GameController> controller = game::GameController::Instance();
    return controller ? controller->gameState() : game::GameState::Opening;
}

class BossHealthBarInAPlay : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(GetParam())) << world.LogText();
        const game::BossHealthBar* health = engine::FindObjectOfType<game::BossHealthBar>();
        ASSERT_TRUE(health);
        bar = health->bar.Get();
        slider = health->slider.Get();
        ASSERT_TRUE(bar && slider);
        for (int frame = 0; frame < 10 * 60 && State() != game::GameState::Main; ++frame) world.Step();
        ASSERT_EQ(State(), game::GameState::Main);
    }
    bool Shown() const { return bar->activeInHierarchy(); }
    float Fill() const { return slider->fillRect->anchorMax.x; }
    static game::Boss* Live(const char* name) {
        GameObject* object = GameObject::Find(name);
        return object ? object->GetComponent<game::Boss>() : nullptr;
    }
    // Beats `boss`, then runs frames until the next boss is in the field (at most 20 s), checking that the
    // bar stays hidden all the while. True when the next boss came.
    bool BeatAndWaitHiddenFor(game::Boss& boss, const char* next) {
        boss.TakeDamage(boss.CurrentHealth());
        for (int frame = 0; frame < 20 * 60; ++frame) {
            world.Step();
            if (game::Boss* following = Live(next); following && following->CurrentHealth() > 0) return true;
            EXPECT_FALSE(Shown()) << "frame " << frame << " of the succession";
        }
        return false;
    }

    engine::testing::ScreenSizeScope screen{540, 960};
    engine::testing::World world;
    GameObject* bar = nullptr;
    engine::Slider* slider = nullptr;
};

}  // namespace

// The bar shows the current boss's health against its maximum, its fill as long as the health's share;
// the boss's own red tint still starts below 30 %.
TEST_P(BossHealthBarInAPlay, FillFollowsTheBossHealthAndTheTintStillStartsBelowThirtyPercent) {
    game::Boss* boss = Live("Boss1");
    ASSERT_TRUE(boss);
    const int max = boss->MaxHealth();
    ASSERT_EQ(max % 10, 0) << "30 % of the health is a whole number";
    const engine::SpriteRenderer* look = boss->GetComponent<engine::SpriteRenderer>();
    const engine::Color untinted = look->color();
    struct Point {
        const char* name;
        int health;
        bool tinted;
    };
    for (const Point point : {Point{"full", max, false}, Point{"70 %", max * 7 / 10, false},
                              Point{"30 %: not yet red", max * 3 / 10, false},
                              Point{"just under 30 %: red", max * 3 / 10 - 1, true}, Point{"one left", 1, true}}) {
        SCOPED_TRACE(point.name);
        const int health = point.health;
        boss->TakeDamage(boss->CurrentHealth() - health);
        ASSERT_EQ(boss->CurrentHealth(), health);
        world.Step();
        EXPECT_TRUE(Shown());
        const float share = static_cast<float>(health) / static_cast<float>(max);
        EXPECT_NEAR(slider->normalizedValue(), share, 1e-5f);
        EXPECT_NEAR(Fill(), share, 1e-5f) << "the fill's right edge";
        EXPECT_EQ(look->color() != untinted, point.tinted);
    }
}

// Between two bosses, and once the last has fallen, the bar is hidden; each new boss brings it back full.
TEST_P(BossHealthBarInAPlay, HiddenDuringEachSuccessionAndAfterTheLastBossFalls) {
    ASSERT_TRUE(Shown());
    game::Boss* first = Live("Boss1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(BeatAndWaitHiddenFor(*first, "Boss2"));
    EXPECT_TRUE(engine::FindObjectsOfType<game::NextBoss>().empty());
    world.Step();
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    ASSERT_TRUE(BeatAndWaitHiddenFor(*Live("Boss2"), "Boss3"));
    world.Step();
    EXPECT_TRUE(Shown());
    EXPECT_FLOAT_EQ(Fill(), 1.0f);

    game::Boss* last = Live("Boss3");
    last->TakeDamage(last->CurrentHealth());
    ASSERT_TRUE(last->IsGameClear());
    for (int frame = 0; frame < 5 * 60 && State() != game::GameState::Ending; ++frame) {
        world.Step();
        EXPECT_FALSE(Shown()) << "frame " << frame << " after the last boss fell";
    }
    ASSERT_EQ(State(), game::GameState::Ending);
    world.Step();
    EXPECT_FALSE(Shown());
}

INSTANTIATE_TEST_SUITE_P(Stages, BossHealthBarInAPlay,
                         ::testing::Values("Assets/Scenes/Build/Game", "Assets/Scenes/Build/GameLegs"),
                         [](const auto& param) {
                             return std::string(param.param).ends_with("Legs") ? "Legs" : "Ears";
                         });
