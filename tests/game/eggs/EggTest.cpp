#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/testing/World.h"

#include "game/eggs/Egg.h"
#include "game/flow/DifficulityParamDataCenter.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/score/ScoreManager.h"
#include "ui/ComfortSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::GameObject;
using engine::LogLevel;
using engine::Vec2;
using engine::testing::World;
using game::Egg;
using game::Flipper;
using game::ScoreManager;

namespace {

// A still field without gravity: a flat, perfectly bouncy flipper whose top is at y = -1.9, a rabbit, a
// camera, the shared sound player, the score and the play controller. The flipper body is kinematic, so
// an egg's velocity after a contact is exactly what the bounce rules make of the physics' own result.
constexpr const char* kField = R"({
  "gravity": [0, 0],
  "objects": [
    {"id": "controller", "name": "GameController", "components": [{"type": "GameController"}]},
    {"id": "score", "name": "ScoreManager", "components": [{"type": "ScoreManager"}]},
    {"id": "camera", "name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5}]},
    {"id": "se", "name": "SEPlayer", "tag": "SEPlayer", "components": [{"type": "AudioSource"}]},
    {"id": "rabbit", "name": "Rabbit", "tag": "Player", "transform": {"position": [0, -4]},
     "components": [{"type": "PlayerHealth"}]},
    {"id": "flipper", "name": "LeftFlipper", "tag": "Flipper", "transform": {"position": [0, -2]},
     "components": [
       {"type": "SpriteRenderer"},
       {"type": "Rigidbody2D", "bodyType": "Kinematic"},
       {"type": "BoxCollider2D", "size": [4, 0.2], "friction": 0, "bounciness": 1},
       {"type": "HingeJoint2D", "useMotor": true},
       {"type": "Flipper", "hingeJoint2D": {"ref": "flipper", "component": "HingeJoint2D"},
        "spriteRenderer": {"ref": "flipper", "component": "SpriteRenderer"}}]},
    {"id": "enemy", "name": "EnemyHitArea", "tag": "EggB", "transform": {"position": [3, 2]},
     "components": [{"type": "BoxCollider2D", "size": [1, 1], "isTrigger": true}]}
  ]
})";

constexpr float kFlipperTop = -1.9f;
constexpr float kEggRadius = 1.15f * 0.2f;

/// One still field with its flipper and score; each case builds its own.
struct Field {
    Field() {
        world.SetDeltaTime(0.125f);
        ok = world.LoadSceneText(kField);
        if (!ok) return;
        world.Step(1);
        flipper = engine::FindObjectOfType<Flipper>();
        score = ScoreManager::Instance().Get();
        ok = flipper && score;
    }

    /// A full-grown egg from the shipped template, one frame after it popped in.
    Egg* SpawnEgg(engine::Vec3 at) {
        std::string error;
        auto templ = engine::LoadPrefab("Prefabs/Egg", error);
        if (!templ) {
            ADD_FAILURE() << error;
            return nullptr;
        }
        GameObject* object = engine::Instantiate(templ, at, 0.0f);
        if (!object) return nullptr;
        world.Step(1);
        EXPECT_NEAR(object->transform().localScale().x, 0.2f, 1e-6f);
        return object->GetComponent<Egg>();
    }

    enum class State { Resting, Kicking, HeldOpenAtRest };

    /// An egg just above the flipper at x, moving at `velocity`, with the flipper in `state`; the contact
    /// begins in the next frame.
    Egg* Drop(State state, float x, Vec2 velocity) {
        if (state == State::HeldOpenAtRest) {
            // Held open, then its own step returns the motor to rest: animating, but not active.
            flipper->OpenEarsContinuous();
            world.Step(1);
            EXPECT_TRUE(flipper->IsAnimating());
            EXPECT_FALSE(flipper->IsMotorActive());
        }
        const engine::Vec3 at{x, kFlipperTop + kEggRadius + 0.02f, 0};
        Egg* egg = SpawnEgg({x, 1.0f, 0});  // grown up away from the flipper
        if (!egg) return nullptr;
        egg->transform().SetPosition(at);
        Body(*egg).SetVelocity(velocity);
        if (state == State::Kicking) flipper->ExecuteKick();
        return egg;
    }

    static engine::Rigidbody2D& Body(const Egg& egg) { return *egg.GetComponent<engine::Rigidbody2D>(); }

    World world;
    bool ok = false;
    Flipper* flipper = nullptr;
    ScoreManager* score = nullptr;
};

float DegreesFromUp(Vec2 v) { return std::atan2(std::fabs(v.x), v.y) * engine::Mathf::kRad2Deg; }

bool IsYellow(const Egg& egg) {
    const engine::Color c = egg.GetComponent<engine::SpriteRenderer>()->color();
    return c.r == 1.0f && c.g == 235.0f / 255.0f && c.b == 4.0f / 255.0f && c.a == 1.0f;
}

}  // namespace

TEST(EggBounce, ARestingFlipperWithNoRateLeavesThePhysicsBounceAlone) {
    Field field;
    ASSERT_TRUE(field.ok) << field.world.LogText();
    Egg* egg = field.Drop(Field::State::Resting, 0.0f, {0.0f, -5.0f});
    ASSERT_TRUE(egg);
    field.world.Step(1);
    const Vec2 v = Field::Body(*egg).velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 5.0f, 1e-3f);  // the flipper's own perfect bounce, not 15
    EXPECT_FALSE(egg->IsColisionFlliper());
    EXPECT_FALSE(IsYellow(*egg));
    EXPECT_EQ(field.score->GetCurrentScore(), 0);
}

TEST(EggBounce, StruckEggsLeaveUpwardAtTheSpeedTheirFlipperGives) {
    struct Case {
        const char* name;
        Field::State state;
        float x;
        float fallSpeed;
        float leaveSpeed;
    };
    // The egg falls straight down, so the physics leaves it moving straight along y; the flipper's top
    // is below the origin, so at x = 0 the centre pull points straight up too.
    const Case cases[] = {
        {"slow egg, kicking active flipper: the minimum speed", Field::State::Kicking, 0.0f, 5.0f, 15.0f},
        {"fast egg, kicking active flipper: times 3", Field::State::Kicking, 0.0f, 20.0f, 60.0f},
        {"fast egg, held open at rest: times 1.5", Field::State::HeldOpenAtRest, 0.0f, 20.0f, 30.0f},
        {"off-centre slow egg: pulled toward the origin", Field::State::Kicking, 1.5f, 5.0f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* egg = field.Drop(c.state, c.x, {0.0f, -c.fallSpeed});
        ASSERT_TRUE(egg);
        const Vec2 before = egg->transform().position().xy();
        field.world.Step(1);
        const Vec2 v = Field::Body(*egg).velocity();
        EXPECT_NEAR(v.Magnitude(), c.leaveSpeed, c.leaveSpeed * 1e-4f);
        if (c.x == 0.0f) {
            EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        } else {
            // Straight up (the cone leaves a vertical V alone), plus the upward bias, plus 0.2 of the unit
            // pull toward the origin from where the egg was struck.
            const Vec2 pull = (Vec2() - before).Normalized() * 0.2f;
            const Vec2 expected = (Vec2(0.0f, 1.3f) + pull).Normalized() * c.leaveSpeed;
            EXPECT_NEAR(v.x, expected.x, 0.05f);
            EXPECT_NEAR(v.y, expected.y, 0.05f);
            EXPECT_LT(v.x, -0.5f);
        }
        EXPECT_GT(v.y, 0.0f);
        EXPECT_TRUE(egg->IsColisionFlliper());
        EXPECT_TRUE(IsYellow(*egg));
        EXPECT_EQ(field.score->GetCurrentScore(), 10);  // one flipper hit
    }
}

TEST(EggBounce, OnlyAnActiveFlipperNarrowsTheBounceToTheCone) {
    struct Case {
        const char* name;
        Field::State state;
        float degreesFromUp;
    };
    // An egg coming in at 45 degrees bounces off the flat flipper at 45 degrees, below the minimum speed.
    // Active: narrowed to 15 degrees, then the biases (0.3 up, 0.2 of a straight-up centre pull) give
    // atan(sin 15 / (cos 15 + 0.5)). At rest: atan(sin 45 / (cos 45 + 0.5)).
    const float s15 = std::sin(15.0f * engine::Mathf::kDeg2Rad), c15 = std::cos(15.0f * engine::Mathf::kDeg2Rad);
    const float s45 = std::sqrt(0.5f);
    const Case cases[] = {
        {"kicking, active", Field::State::Kicking, std::atan2(s15, c15 + 0.5f) * engine::Mathf::kRad2Deg},
        {"held open, at rest", Field::State::HeldOpenAtRest, std::atan2(s45, s45 + 0.5f) * engine::Mathf::kRad2Deg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* egg = field.Drop(c.state, 0.0f, {4.0f, -4.0f});
        ASSERT_TRUE(egg);
        field.world.Step(1);
        const Vec2 v = Field::Body(*egg).velocity();
        EXPECT_NEAR(v.Magnitude(), 15.0f, 1e-3f);
        EXPECT_GT(v.x, 0.0f);
        EXPECT_NEAR(DegreesFromUp(v), c.degreesFromUp, 0.5f);
    }
}

TEST(EggBounce, AMarkedBallPassesItsMarkOnAtTheMinimumSpeedOrStopsAFastOne) {
    struct Case {
        const char* name;
        float fallSpeed;
        float leaveSpeed;
    };
    // Ball to ball the factor is activeFlipperBounceMultiplier x inactiveFlipperBounceRate = 3 x 0.
    // The struck ball is held still (kinematic), so the falling one rebounds at 0.6 of its speed: 3 or 24.
    const Case cases[] = {{"slow: raised to the minimum", 5.0f, 15.0f}, {"fast: times 0", 40.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* struck = field.SpawnEgg({0, 0.5f, 0});
        Egg* falling = field.SpawnEgg({0, 3.0f, 0});
        ASSERT_TRUE(struck && falling);
        struck->isCollisionFlliper = true;
        struck->collisionFliperTimer = 1.0f;
        Field::Body(*struck).SetBodyType(engine::RigidbodyType2D::Kinematic);
        Field::Body(*struck).SetVelocity({0, 0});
        falling->transform().SetPosition({0, 0.5f + 2 * kEggRadius + 0.02f, 0});
        Field::Body(*falling).SetVelocity({0, -c.fallSpeed});
        field.world.Step(1);
        const Vec2 v = Field::Body(*falling).velocity();
        EXPECT_NEAR(v.Magnitude(), c.leaveSpeed, 1e-3f);
        EXPECT_NEAR(v.x, 0.0f, 1e-3f);
        EXPECT_TRUE(falling->IsColisionFlliper());
        EXPECT_TRUE(IsYellow(*falling));
        EXPECT_GE(field.score->GetCurrentScore(), 10);
    }
}

TEST(EggBounce, AnUnmarkedBallChangesNothing) {
    Field field;
    ASSERT_TRUE(field.ok) << field.world.LogText();
    Egg* resting = field.SpawnEgg({0, 0.5f, 0});
    Egg* falling = field.SpawnEgg({0, 3.0f, 0});
    ASSERT_TRUE(resting && falling);
    falling->transform().SetPosition({0, 0.5f + 2 * kEggRadius + 0.02f, 0});
    Field::Body(*falling).SetVelocity({0, -5.0f});
    field.world.Step(1);
    EXPECT_FALSE(falling->IsColisionFlliper());
    EXPECT_FALSE(resting->IsColisionFlliper());
    EXPECT_LT(Field::Body(*falling).velocity().Magnitude(), 5.0f);  // the physics' own egg-to-egg bounce
    EXPECT_EQ(field.score->GetCurrentScore(), 0);
}

// With the switch on, the dark outline is on show exactly while an egg is marked: not on an egg that was
// never struck beside it, gone when the mark ends. With the switch off a mark shows its colour only.
TEST(EggMark, TheOutlineShowsExactlyWhileTheEggIsMarkedWithTheSwitchOn) {
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        field.world.prefs().SetInt(game::ComfortSettings::kEggOutlineKey, on);
        Egg* bystander = field.SpawnEgg({2.0f, 3.0f, 0});
        Egg* egg = field.Drop(Field::State::Kicking, 0.0f, {0.0f, -5.0f});
        ASSERT_TRUE(egg && bystander);
        const auto outlined = [](const Egg& e) { return e.markOutline && e.markOutline->activeInHierarchy(); };
        ASSERT_TRUE(egg->markOutline) << "the shipped egg has its outline";
        EXPECT_FALSE(outlined(*egg));
        field.world.Step(1);
        ASSERT_TRUE(egg->IsColisionFlliper());
        EXPECT_TRUE(IsYellow(*egg));
        EXPECT_EQ(outlined(*egg), on == 1);
        EXPECT_FALSE(bystander->IsColisionFlliper());
        EXPECT_FALSE(outlined(*bystander));
        egg->transform().SetPosition({0, 0, 0});
        Field::Body(*egg).SetVelocity({0, 0});
        for (int frame = 0; frame < 16 && egg->IsColisionFlliper(); ++frame) field.world.Step(1);
        ASSERT_FALSE(egg->IsColisionFlliper());
        EXPECT_FALSE(outlined(*egg)) << "the mark is over";
    }
}

TEST(EggMark, LastsOneSecondFromTheLastStrike) {
    Field field;
    ASSERT_TRUE(field.ok) << field.world.LogText();
    Egg* egg = field.Drop(Field::State::Kicking, 0.0f, {0.0f, -5.0f});
    ASSERT_TRUE(egg);
    engine::Ref<Egg> alive = egg;
    field.world.Step(1);  // struck at t; this frame's step already counts
    ASSERT_TRUE(egg->IsColisionFlliper());
    EXPECT_FLOAT_EQ(egg->collisionFliperTimer, 0.875f);
    egg->transform().SetPosition({0, 0, 0});  // parked above the flipper, off it
    Field::Body(*egg).SetVelocity({0, 0});
    field.world.Step(5);  // t + 0.75: still marked from the first strike
    ASSERT_TRUE(egg->IsColisionFlliper());
    EXPECT_FLOAT_EQ(egg->collisionFliperTimer, 0.25f);
    egg->transform().SetPosition({0, kFlipperTop + kEggRadius + 0.02f, 0});
    Field::Body(*egg).SetVelocity({0, -5.0f});
    field.flipper->ExecuteKick();
    field.world.Step(1);  // struck again at t + 0.875
    EXPECT_EQ(field.score->GetCurrentScore(), 20);
    EXPECT_FLOAT_EQ(egg->collisionFliperTimer, 0.875f);
    egg->transform().SetPosition({0, 0, 0});
    Field::Body(*egg).SetVelocity({0, 0});
    field.world.Step(6);  // t + 1.625: the first strike's second is long over
    ASSERT_TRUE(alive);
    EXPECT_TRUE(egg->IsColisionFlliper());
    EXPECT_TRUE(IsYellow(*egg));
    field.world.Step(1);  // t + 1.75: one second of frames since the second strike
    EXPECT_FALSE(egg->IsColisionFlliper());
    const engine::Color white = egg->GetComponent<engine::SpriteRenderer>()->color();
    EXPECT_TRUE(white.r == 1.0f && white.g == 1.0f && white.b == 1.0f && white.a == 1.0f);
}

TEST(EggBreak, OnlyAMarkedEggBreaksOnAnEnemyAndScoresAnEnemyHit) {
    for (bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* egg = field.SpawnEgg({3, 0, 0});
        ASSERT_TRUE(egg);
        egg->isCollisionFlliper = marked;
        egg->collisionFliperTimer = marked ? 1.0f : 0.0f;
        Field::Body(*egg).SetVelocity({0, 4.0f});
        field.world.Step(3);  // into the hit area around (3, 2)
        auto* sprite = egg->GetComponent<engine::SpriteRenderer>();
        auto* collider = egg->GetComponent<engine::CircleCollider2D>();
        EXPECT_EQ(sprite->enabled(), !marked);
        EXPECT_EQ(collider->enabled(), !marked);
        EXPECT_EQ(field.score->GetCurrentScore(), marked ? 100 : 0);
        EXPECT_EQ(GameObject::Find("EggHitEffect(Clone)") != nullptr || GameObject::Find("EggHitEffect") != nullptr,
                  marked);
        if (marked) {
            engine::Ref<GameObject> effect = GameObject::Find("EggHitEffect(Clone)");
            if (!effect) effect = GameObject::Find("EggHitEffect");
            field.world.Step(8);  // the effect's copy lasts one second
            EXPECT_FALSE(effect);
        }
        // A broken egg is not destroyed: it flies on, unseen, until it leaves the field.
        EXPECT_TRUE(egg->gameObject().activeInHierarchy());
        EXPECT_GT(Field::Body(*egg).velocity().y, 3.9f);
    }
}

TEST(EggFallOut, OnlyAnEggFallingOutInMainAfterThreeSecondsRollsForTheFallOutObject) {
    struct Case {
        const char* name;
        const char* state;
        float elapsed;
        int threshold;
        bool broken;
        bool leavesOne;
    };
    // The dice sum three draws of 0..32, so a threshold of 97 always passes and 0 never does.
    const Case cases[] = {
        {"opening", "Opening", 10.0f, 97, false, false},
        {"first three seconds of Main", "Main", 2.0f, 97, false, false},
        {"later in Main", "Main", 4.0f, 97, false, true},
        {"later in Main, threshold 0", "Main", 4.0f, 0, false, false},
        {"a broken egg later in Main", "Main", 4.0f, 97, true, true},
        {"game over", "GameOver", 4.0f, 97, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* egg = field.SpawnEgg({2, 0, 0});
        ASSERT_TRUE(egg);
        auto table = std::make_shared<game::DifficulityParamDataCenter>();
        table->difficulity.resize(1);
        table->difficulity[0].eggSpawnProbability = c.threshold;
        egg->difficulityParamDataCenter = table;
        if (c.broken) {
            egg->GetComponent<engine::SpriteRenderer>()->SetEnabled(false);
            egg->GetComponent<engine::CircleCollider2D>()->SetEnabled(false);
        }
        auto& registry = engine::ComponentRegistry::Instance();
        auto& controller = *game::GameController::Instance();
        ASSERT_EQ(registry.WriteField(controller, "_gameState", c.state), "");
        ASSERT_EQ(registry.WriteField(controller, "_gameStateTimeElapsed", c.elapsed), "");
        engine::Ref<GameObject> eggObject = &egg->gameObject();
        egg->transform().SetPosition({2.0f, -5.6f, 0});  // below the template's line at -5.5
        field.world.Step(1);
        EXPECT_FALSE(eggObject);
        GameObject* chick = GameObject::FindWithTag("Chicken");
        ASSERT_EQ(chick != nullptr, c.leavesOne);
        if (!chick) continue;
        EXPECT_NEAR(chick->transform().position().x, 2.0f, 1e-4f);
        EXPECT_NEAR(chick->transform().position().y, -5.6f, 1e-4f);
        // Its local up points at the rabbit at (0, -4): a turn of atan2(2, 1.6) counter-clockwise.
        EXPECT_NEAR(chick->transform().rotationZ(), std::atan2(2.0f, 1.6f) * engine::Mathf::kRad2Deg, 1e-3f);
    }
}

TEST(EggFallOut, AStoredDifficultyOutsideTheTableIsReportedAndTheEggStillGoes) {
    Field field;
    ASSERT_TRUE(field.ok) << field.world.LogText();
    Egg* egg = field.SpawnEgg({0, 0, 0});
    ASSERT_TRUE(egg);
    egg->difficulityParamDataCenter = std::make_shared<game::DifficulityParamDataCenter>();  // no rows
    auto& registry = engine::ComponentRegistry::Instance();
    ASSERT_EQ(registry.WriteField(*game::GameController::Instance(), "_gameState", "Main"), "");
    ASSERT_EQ(registry.WriteField(*game::GameController::Instance(), "_gameStateTimeElapsed", 5.0f), "");
    engine::Ref<GameObject> eggObject = &egg->gameObject();
    egg->transform().SetPosition({0, -6.0f, 0});
    field.world.Step(1);
    EXPECT_FALSE(eggObject);
    EXPECT_TRUE(field.world.HasLog(LogLevel::Error, "[Egg] No difficulty row")) << field.world.LogText();
    EXPECT_EQ(GameObject::FindWithTag("Chicken"), nullptr);
}

TEST(EggField, EggsLeavingTheTopOrTheSidesAreDestroyed) {
    struct Case {
        const char* name;
        engine::Vec3 at;
        bool stays;
    };
    // The template's lines: bottom -5.5, top 7, sides at |x| = 4.
    const Case cases[] = {{"inside", {3.9f, 6.9f, 0}, true},
                          {"above the top", {0, 7.1f, 0}, false},
                          {"left of the field", {-4.1f, 0, 0}, false},
                          {"right of the field", {4.1f, 0, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Field field;
        ASSERT_TRUE(field.ok) << field.world.LogText();
        Egg* egg = field.SpawnEgg({0, 0, 0});
        ASSERT_TRUE(egg);
        engine::Ref<GameObject> eggObject = &egg->gameObject();
        egg->transform().SetPosition(c.at);
        field.world.Step(1);
        EXPECT_EQ(static_cast<bool>(eggObject), c.stays);
    }
}

TEST(EggField, TheShippedEarsKickAnEggUpwardAndMarkIt) {
    World world;
    world.SetDeltaTime(1.0f / 30.0f);
    ASSERT_TRUE(world.LoadScene("Assets/Scenes/Build/Game")) << world.LogText();
    world.Step(1);
    GameObject::Find("BallGenerator")->SetActive(false);
    for (GameObject* ball : GameObject::FindGameObjectsWithTag("Ball")) engine::Destroy(*ball);
    auto* left = GameObject::Find("LeftEar")->GetComponent<Flipper>();
    ASSERT_NE(left, nullptr);
    std::string error;
    auto templ = engine::LoadPrefab("Prefabs/Egg", error);
    ASSERT_TRUE(templ) << error;
    const engine::Vec3 ear = left->transform().position();
    GameObject* object = engine::Instantiate(templ, {ear.x - 0.3f, ear.y + 1.2f, 0}, 0.0f);
    ASSERT_NE(object, nullptr);
    // Not at the template's size before it starts: the next physics step comes first.
    EXPECT_EQ(object->transform().localScale().x, 0.0f);
    Egg* egg = object->GetComponent<Egg>();
    engine::Ref<Egg> alive = egg;
    Vec2 struck;
    for (int frame = 0; frame < 40 && alive && !egg->IsColisionFlliper(); ++frame) {
        left->ExecuteKick();
        world.Step(1);
        if (alive && egg->IsColisionFlliper()) struck = egg->GetComponent<engine::Rigidbody2D>()->velocity();
    }
    ASSERT_TRUE(alive);
    ASSERT_TRUE(egg->IsColisionFlliper()) << world.LogText();
    EXPECT_TRUE(IsYellow(*egg));
    // Struck in this frame's physics; what is left of it after the frame's later steps still flies up.
    EXPECT_GT(struck.y, 5.0f);
    EXPECT_GE(ScoreManager::Instance()->GetCurrentScore(), 10);
}
