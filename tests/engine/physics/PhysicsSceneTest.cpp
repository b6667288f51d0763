/*
 * Loads JSON scene text into a test world and checks what the physics components make of it. One
 * scene sets up bodies, colliders and a motorised hinge, reads the fields back through the
 * component getters, then runs a simulated second so that gravity, velocity and the joint limit
 * show in the results. The other test feeds in faulty component fields one by one; loading has to
 * fail and log an error that spells out the path of the offending key.
 */
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/testing/World.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

TEST(PhysicsScene, SceneDeclaringBodiesCollidersAndAHingeLoadsAndRuns) {
    // Declared first because GameObject::Find and the component pointers below refer to objects
    // that live in this world.
    World world;
    ASSERT_TRUE(world.LoadSceneText(R"({
      "gravity": [0, -5],
      "objects": [
        {"id": "head", "name": "Head",
         "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic", "freezeRotation": true}]},
        {"name": "Ear", "transform": {"position": [1, 0], "scale": [1, 2]},
         "components": [
           {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0.5, "mass": 2, "linearDrag": 0.1,
            "angularDrag": 0.2, "collisionDetection": "Continuous"},
           {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [1, 0.2], [0, 0.2]], "friction": 0.1},
           {"type": "HingeJoint2D", "anchor": [0, 0], "connectedBody": {"ref": "head"}, "useMotor": true,
            "motor": {"motorSpeed": -1000, "maxMotorTorque": 10000}, "useLimits": true,
            "limits": {"min": -30, "max": 30}}]},
        {"name": "Egg", "transform": {"position": [-5, 3]},
         "components": [{"type": "CircleCollider2D", "radius": 0.25, "bounciness": 0.5, "offset": [0, 0.1]},
                        {"type": "Rigidbody2D", "velocity": [1, 0]}]},
        {"name": "Gate", "components": [{"type": "BoxCollider2D", "size": [3, 0.5], "isTrigger": true,
                                          "enabled": false}]}
      ]
    })"))
        << world.LogText();

    // The getters are read before a frame has run, so these checks see what loading stored and not
    // what the simulation made of it.
    auto* ear = GameObject::Find("Ear");
    auto* earBody = ear->GetComponent<Rigidbody2D>();
    EXPECT_EQ(earBody->bodyType(), RigidbodyType2D::Dynamic);
    EXPECT_EQ(earBody->gravityScale(), 0.5f);
    EXPECT_EQ(earBody->mass(), 2.0f);
    EXPECT_EQ(earBody->collisionDetection(), CollisionDetectionMode2D::Continuous);
    EXPECT_EQ(GameObject::Find("Head")->GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(GameObject::Find("Head")->GetComponent<Rigidbody2D>()->freezeRotation());
    auto* hinge = ear->GetComponent<HingeJoint2D>();
    // The scene names the object by its id "head", not by its name "Head", and the reference has
    // to arrive as that object's Rigidbody2D component.
    EXPECT_EQ(hinge->connectedBody(), GameObject::Find("Head")->GetComponent<Rigidbody2D>());
    EXPECT_EQ(hinge->motor().motorSpeed, -1000.0f);
    EXPECT_EQ(hinge->motor().maxMotorTorque, 10000.0f);
    EXPECT_EQ(hinge->limits().min, -30.0f);
    EXPECT_EQ(hinge->limits().max, 30.0f);
    EXPECT_EQ(ear->GetComponent<PolygonCollider2D>()->points().size(), 4u);
    EXPECT_EQ(ear->GetComponent<PolygonCollider2D>()->friction(), 0.1f);
    auto* egg = GameObject::Find("Egg");
    EXPECT_EQ(egg->GetComponent<CircleCollider2D>()->bounciness(), 0.5f);
    EXPECT_EQ(egg->GetComponent<Rigidbody2D>()->velocity(), Vec2(1.0f, 0.0f));
    EXPECT_EQ(egg->GetComponent<CircleCollider2D>()->attachedRigidbody(), egg->GetComponent<Rigidbody2D>())
        << "a collider listed before its rigidbody waits for it";
    EXPECT_TRUE(egg->GetComponent<CircleCollider2D>()->isInWorld());
    auto* gate = GameObject::Find("Gate")->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(gate->isTrigger());
    EXPECT_FALSE(gate->isInWorld()) << "a disabled collider stays out of the world";

    // One frame now lasts exactly one fixed step, so Advance(1.0f) runs 50 steps of 0.02 s and the
    // figures below can be worked out by hand.
    world.SetDeltaTime(PhysicsWorld::kFixedDeltaTime);
    world.Advance(1.0f);
    EXPECT_TRUE(hinge->isConnected());
    // The motor speed is negative, so the hinge turns towards the lower limit and is held there at
    // -30 instead of turning on. The 2.5 degrees leave room for the give of the joint solver and
    // for the ear's weight.
    EXPECT_NEAR(hinge->jointAngle(), -30.0f, 2.5f);
    // The egg starts at x = -5 and moves at 1 unit per second for one second, which gives -4.
    // Nothing slows it sideways, and the disabled gate is not there to be hit.
    EXPECT_NEAR(egg->transform().position().x, -4.0f, 1e-3f);
    EXPECT_NEAR(egg->GetComponent<Rigidbody2D>()->velocity().y, -5.0f, 1e-3f) << "the scene's gravity";
    EXPECT_FALSE(world.HasLog(LogLevel::Error, "")) << world.LogText();
}

TEST(PhysicsScene, BadPhysicsFieldsAreLoadErrorsNamingTheKey) {
    // The key is the text that the logged error must contain: component type, then field, then
    // nested field or list index.
    struct Case {
        const char* component;
        const char* key;
    };
    // The cases cover a misspelt enum name, wrong value types, a vector with too few numbers, a
    // key unknown at the top level or inside a nested object, and a reference to an id that is not
    // in the scene. In points[1] the index counts from zero, so it names the second point, [1].
    const Case cases[] = {
        {R"({"type": "Rigidbody2D", "bodyType": "Dinamic"})", "Rigidbody2D.bodyType"},
        {R"({"type": "Rigidbody2D", "collisionDetection": true})", "Rigidbody2D.collisionDetection"},
        {R"({"type": "CircleCollider2D", "radius": "big"})", "CircleCollider2D.radius"},
        {R"({"type": "BoxCollider2D", "size": [1]})", "BoxCollider2D.size"},
        {R"({"type": "PolygonCollider2D", "points": [[0, 0], [1]]})", "PolygonCollider2D.points[1]"},
        {R"({"type": "HingeJoint2D", "motor": {"speed": 3}})", "HingeJoint2D.motor.speed"},
        {R"({"type": "HingeJoint2D", "connectedBody": {"ref": "nobody"}})", "HingeJoint2D.connectedBody"},
        {R"({"type": "BoxCollider2D", "bounce": 1})", "BoxCollider2D.bounce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // A new world for each case keeps one failed load from affecting the next.
        World world;
        const std::string scene =
            std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(world.LoadSceneText(scene));
        EXPECT_TRUE(world.HasLog(LogLevel::Error, c.key)) << world.LogText();
    }
}

}  // namespace
}  // namespace engine::testing
