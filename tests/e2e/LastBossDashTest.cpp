#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/testing/World.h"

#include "game/enemies/MoveWithinArea.h"
#include "game/flow/GameController.h"
#include "game/player/Flipper.h"
#include "game/player/PlayerDamageController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/common/SceneSearch.h"

using engine::GameObject;
using engine::Vec3;
using engine::testing::World;

namespace {

/// An angle in degrees folded into -180 .. 180.
float Folded(float degrees) { return std::remainder(degrees, 360.0f); }

}  // namespace

// The last boss rams at the point one unit below where the rabbit stands and rests there. Whatever it
// does, the rabbit keeps to its ground line and stays upright: its body does not move or turn, its head
// does not turn, and its ears (legs in the legs stage) stay on their hinges within their swing. The touch
// still hurts, and the damage time still spins something: the rabbit on the distance meter. Both stages,
// a ram from straight above and one from the side (not so far aside that an ear or leg reaches the
// field's wall). An egg caught between the boss and an ear may nudge the ear for a few frames, hence the
// hinge tolerance; a shove by the boss itself moved them by 0.3 to 0.5 units and kept them there.
TEST(LastBossDash, TheRabbitStaysOnItsGroundLineAndUprightWhileTheRamHurtsIt) {
    const struct {
        const char* stage;
        float rabbitX;
    } cases[] = {{"Game", 0.0f}, {"Game", -0.8f}, {"GameLegs", 0.0f}, {"GameLegs", -0.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " at x " + std::to_string(c.rabbitX));
        World world;
        world.SetDeltaTime(1.0f / 60.0f);
        ASSERT_TRUE(world.LoadScene(std::string("Assets/Scenes/Build/") + c.stage)) << world.LogText();
        world.Advance(6.2f);
        ASSERT_EQ(game::GameController::Instance()->gameState(), game::GameState::Main);
        // Straight to the last boss, whose entrance turns on its dashes.
        testsupport::FindEvenInactive("BossGroup1")->SetActive(false);
        testsupport::FindEvenInactive("BossGroup3")->SetActive(true);
        GameObject* rabbit = GameObject::Find("Rabbit");
        rabbit->transform().SetPosition({c.rabbitX, rabbit->transform().position().y, 0.0f});
        world.Advance(0.5f);  // the hinged ears or legs catch up with the moved rabbit
        const Vec3 ground = rabbit->transform().position();
        GameObject* head = GameObject::Find("RabbitHead");
        GameObject* icon = GameObject::Find("RabbitIcon");
        auto* mover = GameObject::Find("Boss3")->GetComponent<game::MoveWithinArea>();
        auto* damage = rabbit->GetComponent<game::PlayerDamageController>();
        ASSERT_TRUE(head && icon && mover && damage);

        struct Limb {
            GameObject* object;
            Vec3 offset;  // from the rabbit, where its hinge holds it
            engine::JointAngleLimits2D limits;
        };
        std::vector<Limb> limbs;
        for (game::Flipper* flipper : engine::FindObjectsOfType<game::Flipper>()) {
            GameObject& limb = flipper->gameObject();
            limbs.push_back(
                {&limb, limb.transform().position() - ground, limb.GetComponent<engine::HingeJoint2D>()->limits()});
        }
        ASSERT_EQ(limbs.size(), 2u);

        float worstY = 0.0f, worstTurn = 0.0f, worstHead = 0.0f, worstOffHinge = 0.0f, worstSwing = 0.0f;
        float iconTurn = 0.0f;
        bool rammed = false;
        // One whole attack: the tremble, the ram, the rest and the return.
        for (float waited = 0.0f; waited < 15.0f && !(rammed && !mover->isDashMovement); waited += world.deltaTime()) {
            world.Step();
            rammed = rammed || mover->isAttack;
            const Vec3 at = rabbit->transform().position();
            worstY = std::max(worstY, std::fabs(at.y - ground.y));
            worstTurn = std::max(worstTurn, std::fabs(Folded(rabbit->transform().rotationZ())));
            worstHead = std::max(worstHead, std::fabs(Folded(head->transform().rotationZ())));
            iconTurn = std::max(iconTurn, std::fabs(Folded(icon->transform().rotationZ())));
            for (const Limb& limb : limbs) {
                const Vec3 off = limb.object->transform().position() - (at + limb.offset);
                worstOffHinge = std::max(worstOffHinge, std::hypot(off.x, off.y));
                const float angle = limb.object->GetComponent<engine::HingeJoint2D>()->jointAngle();
                worstSwing = std::max({worstSwing, limb.limits.min - angle, angle - limb.limits.max});
            }
        }
        ASSERT_TRUE(rammed && !mover->isDashMovement) << "no whole attack within 15 s";
        EXPECT_LE(worstY, 1e-3f) << "lifted off the ground line";
        EXPECT_LE(worstTurn, 0.1f);
        EXPECT_LE(worstHead, 1.0f) << "the head turned";
        EXPECT_LE(worstOffHinge, 0.2f) << "an ear or leg was pushed off its hinge";
        EXPECT_LE(worstSwing, 5.0f) << "an ear or leg was turned past its swing";
        EXPECT_GE(damage->damageCount, 1) << "the ram's touch hurts";
        EXPECT_GT(iconTurn, 30.0f) << "the rabbit on the distance meter spins during the damage time";
        EXPECT_FALSE(world.HasLog(engine::LogLevel::Error, "")) << world.LogText();
    }
}
