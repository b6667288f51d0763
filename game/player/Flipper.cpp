#include "game/player/Flipper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(Flipper)

void Flipper::Describe(engine::Fields<Flipper>& fields) {
    fields.Setting("hingeJoint2D", &Flipper::hingeJoint2D)
        .Setting("spriteRenderer", &Flipper::spriteRenderer)
        .Setting("normalSprite", &Flipper::normalSprite)
        .Setting("activatedSprite", &Flipper::activatedSprite)
        .Setting("enableDirectInput", &Flipper::enableDirectInput)
        .Setting("motorSpeed", &Flipper::motorSpeed)
        .Setting("maxMotorTorque", &Flipper::maxMotorTorque)
        .Setting("kickDuration", &Flipper::kickDuration)
        .Private("_isMotorActive", &Flipper::_isMotorActive)
        .Private("_isAnimating", &Flipper::_isAnimating)
        .Call("ExecuteKick", &Flipper::ExecuteKick)
        .Call("OpenEarsContinuous", &Flipper::OpenEarsContinuous)
        .Call("CloseEars", &Flipper::CloseEars);
}

void Flipper::ActivateMotor() {
    engine::JointMotor2D motor = hingeJoint2D->motor();
    motor.motorSpeed = motorSpeed;
    motor.maxMotorTorque = maxMotorTorque;
    hingeJoint2D->SetMotor(motor);
    hingeJoint2D->SetUseMotor(true);
    _isMotorActive = true;
}

void Flipper::DeactivateMotor() {
    // The motor stays on at rest: it pushes the flipper back against its rest limit at the same speed.
    engine::JointMotor2D motor = hingeJoint2D->motor();
    motor.motorSpeed = -motorSpeed;
    motor.maxMotorTorque = maxMotorTorque;
    hingeJoint2D->SetMotor(motor);
    hingeJoint2D->SetUseMotor(true);
    _isMotorActive = false;
}

void Flipper::ShowSprite(const std::shared_ptr<const engine::Sprite>& sprite) { spriteRenderer->sprite = sprite; }

void Flipper::Update() {
    // A game standing still (time scale 0) takes no presses: the ear keeps its pose.
    if (engine::Time::timeScale() == 0.0f) return;
    const bool held = enableDirectInput && (engine::Input::GetKey(engine::KeyCode::Space) ||
                                            engine::Input::GetMouseButton(1) || engine::Input::GetMouseButton(0));
    if (held) {
        ActivateMotor();
        ShowSprite(activatedSprite);
    } else {
        DeactivateMotor();
        ShowSprite(normalSprite);
    }
}

void Flipper::ExecuteKick() { StartSequence(KickSequence()); }

engine::Sequence Flipper::KickSequence() {
    _isAnimating = true;
    ShowSprite(activatedSprite);
    float elapsed = 0.0f;
    // The re-activation runs in the sequence pass, after this flipper's Update, so every physics step
    // until the kick ends sees an active motor whatever the direct-input rule said.
    while (elapsed < kickDuration) {
        ActivateMotor();
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    DeactivateMotor();
    ShowSprite(normalSprite);
    _isAnimating = false;
}

void Flipper::OpenEarsContinuous() {
    StopAllSequences();
    _isAnimating = true;
    ActivateMotor();
    ShowSprite(activatedSprite);
}

void Flipper::CloseEars() {
    StopAllSequences();
    _isAnimating = false;
    DeactivateMotor();
    ShowSprite(normalSprite);
    engine::Log::Info("[" + gameObject().name() + "] CloseEars()");
}

void Flipper::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.gameObject().CompareTag("Player")) return;
    // From the first touch on, the rabbit's own body never meets its ear again.
    engine::Physics2D::IgnoreCollision(collision.collider(), collision.otherCollider());
}

}  // namespace game
