#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Keepbox.h"
#include "engine/testing/World.h"

#include "game/enemies/FlyingBird.h"
#include "game/flow/DistanceManager.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerDamageController.h"
#include "storage/AESHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "tests/e2e/ShippedScreensWalk.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/ui/LanguageTestSupport.h"

namespace {

/// Steps frames and notes each steady one that read the store: a frame is steady when neither it nor the
/// frame before it changed the store (a change made late in a frame is read on the next) or the objects
/// that are switched on (a component that starts reads what it needs once), and the scene stayed.
class ReadMeter {
public:
    explicit ReadMeter(engine::testing::World& world) : world_(world) {}

    /// Starts metering in the active scene.
    void Begin() {
        scene_ = Scene();
        revision_ = engine::Keepbox::Current().Revision();
        active_ = ActiveObjects();
        changedLastFrame_ = true;
    }
    /// Runs frames until `done` holds after one or the scene changes, for at most `seconds` of game time;
    /// true when `done` came to hold.
    bool Until(const std::string& step, const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / world_.deltaTime() + 0.5f);
        for (int i = 0; i < frames; ++i) {
            const engine::Keepbox& store = engine::Keepbox::Current();
            const std::uint64_t reads = store.ReadCount();
            world_.Step(1);
            if (Scene() != scene_) return false;
            const bool changed = store.Revision() != revision_ || ActiveObjects() != active_;
            revision_ = store.Revision();
            active_ = ActiveObjects();
            ++steady;
            if (!changed && !changedLastFrame_) {
                if (const std::uint64_t read = store.ReadCount() - reads; read > 0) {
                    found[scene_ + ", " + step] += static_cast<int>(read);
                }
            } else {
                --steady;
            }
            changedLastFrame_ = changed;
            if (done()) return true;
        }
        return false;
    }

    /// Steady frames metered, and the store reads they made, by scene and step.
    int steady = 0;
    std::map<std::string, int> found;

private:
    static std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }
    static std::size_t ActiveObjects() {
        std::size_t active = 0;
        for (const auto& object : engine::Runtime::Current().activeScene().objects())
            active += object->activeInHierarchy() ? 1 : 0;
        return active;
    }

    engine::testing::World& world_;
    std::string scene_;
    std::uint64_t revision_ = 0;
    std::size_t active_ = 0;
    bool changedLastFrame_ = true;
};

}  // namespace

// Nothing asked every frame reads the store: every shipped scene from its start, on its own for a while,
// and a play with birds flying (each asks for the difficulty every frame) and the rabbit hit (then the
// clouds and the distance ask too) read nothing on a frame in which nothing changed the store.
TEST(SteadyFrames, ReadNothingFromTheStoreInAnyShippedScene) {
    engine::testing::ScreenSizeScope screen{540, 960};
    engine::testing::World world;
    world.SetDeltaTime(0.1f);
    testsupport::CarryKeyManager(world);
    ReadMeter meter(world);
    const auto never = [] { return false; };
    for (const std::string& path : testsupport::ShippedScenePaths(world.runtime())) {
        SCOPED_TRACE(path);
        game::AESHelper::SetEncryptedInt("langID", 1);
        game::AESHelper::SetEncryptedInt("lastDifficulty", 0);
        ASSERT_TRUE(world.LoadScene(path)) << world.LogText();
        world.Step(1);
        meter.Begin();
        meter.Until("on its own", never, 8.0f);
        if (!engine::FindObjectOfType<game::DistanceManager>()) continue;
        ASSERT_TRUE(meter.Until(
            "until the play", [] { return game::GameController::Instance()->gameState() == game::GameState::Main; },
            20.0f));
        // Eggs that fall out of the field turn into birds (in the stage that has eggs).
        if (path.ends_with("/Game")) {
            ASSERT_TRUE(meter.Until(
                "until a bird flies", [] { return engine::FindObjectOfType<game::FlyingBird>() != nullptr; }, 60.0f))
                << "no egg fell out into a bird";
            meter.Until(
                "while a bird flies", [] { return engine::FindObjectOfType<game::FlyingBird>() == nullptr; }, 2.0f);
        }
        auto* damage = engine::FindObjectOfType<game::PlayerDamageController>();
        ASSERT_TRUE(damage);
        ASSERT_TRUE(damage->TakeDamage());
        meter.Until(
            "while the rabbit is hit", [damage] { return !damage->IsDamageTime(); }, 5.0f);
    }
    for (const auto& [where, reads] : meter.found) ADD_FAILURE() << where << ": " << reads << " store reads";
    EXPECT_GT(meter.steady, 400) << "steady frames metered";
    EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
}
