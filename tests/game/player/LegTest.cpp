/*
 * Checks a leg that swings on a timer together with the manager that swaps it for a pose object.
 * The two meet in the flag openImage: a close raises it, and the manager answers by showing the
 * pose, making the leg transparent and switching its collider off, then undoes this after a delay
 * or when the flag drops. With 0.25 s frames, the tests count frames to place each of these
 * changes.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/World.h"

#include "game/player/LegAngle.h"
#include "game/player/LegManager.h"

#include <gtest/gtest.h>

using engine::GameObject;
using engine::LogLevel;
using engine::testing::World;
using game::LegAngle;
using game::LegManager;

namespace {

// A leg on a timed hinge, its pose object, one picture and one collider; the manager also lists one
// reference of each kind that points nowhere.
constexpr const char* kLegScene = R"({
  "gravity": [0, 0],
  "objects": [
    {"id": "leg", "name": "Leg",
     "components": [
       {"type": "Rigidbody2D", "gravityScale": 0},
       {"type": "PolygonCollider2D"},
       {"type": "SpriteRenderer", "sprite": {"sprite": "art/ear_left"}, "color": "#FF000080"},
       {"type": "HingeJoint2D", "useLimits": true},
       {"type": "LegAngle", "openAngle": 40, "closeAngle": -10, "switchInterval": 1}]},
    {"id": "pose", "name": "OpenLeg"},
    {"name": "Manager",
     "components": [
       {"type": "LegManager", "displayDuration": 0.5,
        "legAngle": {"ref": "leg", "component": "LegAngle"},
        "openLeg": {"ref": "pose"},
        "legParts": [{"ref": "leg", "component": "SpriteRenderer"}, null],
        "colliders": [{"ref": "leg", "component": "PolygonCollider2D"}, null]}]}
  ]
})";

class Leg : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetDeltaTime(0.25f);
        ASSERT_TRUE(world.LoadSceneText(kLegScene)) << world.LogText();
        angle = engine::FindObjectOfType<LegAngle>();
        manager = engine::FindObjectOfType<LegManager>();
        ASSERT_TRUE(angle && manager);
        hinge = angle->GetComponent<engine::HingeJoint2D>();
        picture = angle->GetComponent<engine::SpriteRenderer>();
        collider = angle->GetComponent<engine::PolygonCollider2D>();
        pose = GameObject::Find("OpenLeg");
    }
    World world;
    LegAngle* angle = nullptr;
    LegManager* manager = nullptr;
    engine::HingeJoint2D* hinge = nullptr;
    engine::SpriteRenderer* picture = nullptr;
    engine::PolygonCollider2D* collider = nullptr;
    GameObject* pose = nullptr;
};

}  // namespace

TEST_F(Leg, SwingPinsOpenThenClosesOneIntervalLaterAndEveryTwoAfter) {
    // Frame 1 starts the swing (open at once); with 0.25 s frames an interval is four frames.
    struct Expect {
        int frame;
        float pinned;
        bool closeRaised;
    };
    // The full cycle is eight frames: open at 1, close at 5, open at 9, close at 13. The rows at
    // 4, 8 and 12 are the last frames before a change, so a swing that came one frame early would
    // fail.
    const Expect timeline[] = {{1, 40, false}, {4, 40, false},  {5, -10, true}, {8, -10, false},
                               {9, 40, false}, {12, 40, false}, {13, -10, true}};
    int frame = 0;
    for (const Expect& e : timeline) {
        SCOPED_TRACE(e.frame);
        // Lowered by hand before the steps, so a raised flag at the end of a row comes from that
        // row's own frames.
        angle->openImage = false;
        world.Step(e.frame - frame);
        frame = e.frame;
        EXPECT_EQ(hinge->limits().min, e.pinned);
        EXPECT_EQ(hinge->limits().max, e.pinned);
        // The manager may already have answered the flag in this frame; the pose shows for it.
        EXPECT_EQ(angle->openImage || manager->isDisplayingLeg, e.closeRaised);
    }
}

TEST_F(Leg, PoseShowsOnARisingFlagAndTheHideSequenceRestoresTheLeg) {
    world.Step();
    EXPECT_FALSE(pose->activeSelf());
    // Raised by hand before frame 2. The hide then falls on frame 4, one frame before the hinge's
    // own first close at frame 5 would raise the flag again.
    angle->openImage = true;  // as a close does
    world.Step();
    EXPECT_TRUE(pose->activeSelf());
    EXPECT_TRUE(manager->isDisplayingLeg);
    EXPECT_EQ(picture->color().a, 0.0f);
    EXPECT_EQ(picture->color().r, 1.0f) << "only the alpha changes";
    EXPECT_FALSE(collider->enabled());
    // Each list holds one valid entry and one null. The null costs one warning, and the valid
    // entry is still handled.
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "legPartsに無効な参照が含まれています。"), 1);
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "collidersに無効な参照が含まれています。"), 1);

    world.Step();  // the flag is still up: no second raise
    EXPECT_EQ(world.CountLogs(LogLevel::Warning, "legPartsに無効な参照が含まれています。"), 1);
    world.Step();  // 0.5 s after the raise the hide sequence runs
    EXPECT_FALSE(angle->openImage);
    EXPECT_FALSE(pose->activeSelf());
    EXPECT_FALSE(manager->isDisplayingLeg);
    // Restoring writes full alpha, not the starting value: the scene's colour has alpha 0x80,
    // which is 128/255 or about 0.5.
    EXPECT_EQ(picture->color().a, 1.0f);
    EXPECT_TRUE(collider->enabled());
}

TEST_F(Leg, AFlagLoweredElsewhereHidesThePoseAtOnce) {
    world.Step();
    angle->openImage = true;
    world.Step();
    ASSERT_TRUE(pose->activeSelf());
    // Only one frame has passed since the raise, so the 0.5 s delay cannot be what hides the pose.
    angle->openImage = false;
    world.Step();
    EXPECT_FALSE(pose->activeSelf());
    EXPECT_FALSE(manager->isDisplayingLeg);
}
