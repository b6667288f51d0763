/*
 * Drives a hinge between two positions by giving it limits with no room between them; Start
 * fetches the hinge, pins it closed and hands over to the endless Swing sequence.
 */
#include "game/player/LegAngle.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(LegAngle)

void LegAngle::Describe(engine::Fields<LegAngle>& fields) {
    fields.Setting("hinge", &LegAngle::hinge)
        .Setting("openAngle", &LegAngle::openAngle)
        .Setting("closeAngle", &LegAngle::closeAngle)
        .Setting("switchInterval", &LegAngle::switchInterval)
        .Setting("angleLimits", &LegAngle::angleLimits)
        .Setting("openImage", &LegAngle::openImage);
}

void LegAngle::PinAt(float angle) {
    angleLimits.min = angle;
    angleLimits.max = angle;
    hinge->SetLimits(angleLimits);
}

void LegAngle::Start() {
    hinge = GetComponent<engine::HingeJoint2D>();
    PinAt(closeAngle);
    StartSequence(Swing());
}

engine::Sequence LegAngle::Swing() {
    for (;;) {
        // With a `switchInterval` of 1 the flag first goes up about 1 s into the sequence, then
        // every 2 s.
        PinAt(openAngle);
        co_await engine::WaitForSeconds(switchInterval);
        PinAt(closeAngle);
        openImage = true;
        co_await engine::WaitForSeconds(switchInterval);
    }
}

}  // namespace game
