/*
 * Builds an independent b2World that mirrors a live one, so stepping the copy leaves the original
 * untouched. The constructor works in two passes: bodies with their fixtures first, then the
 * hinges, which need both of their bodies to exist already. A map from live body to copy links the
 * passes. Contacts are not carried over, so the copy's first step has to find them afresh.
 */
#pragma once

// A bare Box2D world copied from a live one: every body (type, pose, velocities, damping, gravity
// scale, bullet and sleep flags, mass), every fixture (its shape, friction, bounciness, density, sensor
// flag and filter) and every revolute joint (anchors, limits, motor). No contact listener and no contact
// filter beyond Box2D's own: the floor of what a step of that world costs.

#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>

namespace benchsupport {

class BareWorld {
public:
    explicit BareWorld(b2World& live) : world_(std::make_unique<b2World>(live.GetGravity())) {
        std::unordered_map<const b2Body*, b2Body*> copies;
        for (b2Body* body = live.GetBodyList(); body; body = body->GetNext()) {
            b2BodyDef def;
            def.type = body->GetType();
            def.position = body->GetPosition();
            def.angle = body->GetAngle();
            def.linearVelocity = body->GetLinearVelocity();
            def.angularVelocity = body->GetAngularVelocity();
            def.linearDamping = body->GetLinearDamping();
            def.angularDamping = body->GetAngularDamping();
            def.allowSleep = body->IsSleepingAllowed();
            // Sleep state affects the cost: a sleeping body stays out of the solver, so waking it
            // here would make the copy dearer to step.
            def.awake = body->IsAwake();
            def.fixedRotation = body->IsFixedRotation();
            def.bullet = body->IsBullet();
            def.enabled = body->IsEnabled();
            def.gravityScale = body->GetGravityScale();
            b2Body* copy = world_->CreateBody(&def);
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
                b2FixtureDef fixtureDef;
                // The live shape is only borrowed for the call, as CreateFixture clones it.
                fixtureDef.shape = fixture->GetShape();
                fixtureDef.friction = fixture->GetFriction();
                fixtureDef.restitution = fixture->GetRestitution();
                fixtureDef.restitutionThreshold = fixture->GetRestitutionThreshold();
                fixtureDef.density = fixture->GetDensity();
                fixtureDef.isSensor = fixture->IsSensor();
                fixtureDef.filter = fixture->GetFilterData();
                copy->CreateFixture(&fixtureDef);
            }
            // Has to follow the fixtures, because CreateFixture recomputes the mass when the
            // density is above zero and would overwrite values set earlier.
            if (def.type == b2_dynamicBody) {
                b2MassData mass;
                body->GetMassData(&mass);
                copy->SetMassData(&mass);
            }
            copies[body] = copy;
            ++bodies_;
        }
        for (b2Joint* joint = live.GetJointList(); joint; joint = joint->GetNext()) {
            if (joint->GetType() != e_revoluteJoint) continue;
            auto* hinge = static_cast<b2RevoluteJoint*>(joint);
            b2RevoluteJointDef def;
            // Both lookups succeed because the first pass entered every live body; for an absent
            // key, operator[] would give a null body.
            def.bodyA = copies[hinge->GetBodyA()];
            def.bodyB = copies[hinge->GetBodyB()];
            def.collideConnected = hinge->GetCollideConnected();
            // Copied directly, since b2RevoluteJointDef::Initialize would make the present pose
            // the zero angle: a hinge now at 0.5 rad with an upper limit of 0.7 could then turn to
            // 1.2.
            def.localAnchorA = hinge->GetLocalAnchorA();
            def.localAnchorB = hinge->GetLocalAnchorB();
            def.referenceAngle = hinge->GetReferenceAngle();
            def.enableLimit = hinge->IsLimitEnabled();
            def.lowerAngle = hinge->GetLowerLimit();
            def.upperAngle = hinge->GetUpperLimit();
            def.enableMotor = hinge->IsMotorEnabled();
            def.motorSpeed = hinge->GetMotorSpeed();
            def.maxMotorTorque = hinge->GetMaxMotorTorque();
            world_->CreateJoint(&def);
            ++joints_;
        }
    }

    b2World& world() { return *world_; }
    int bodies() const { return bodies_; }
    int joints() const { return joints_; }

private:
    std::unique_ptr<b2World> world_;
    int bodies_ = 0;
    int joints_ = 0;
};

}  // namespace benchsupport
