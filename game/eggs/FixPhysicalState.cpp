/*
 * Records the object's pose once in Awake and writes it back in each Update, overwriting whatever
 * moved or turned the object in between. Position and rotation are held independently, each behind
 * its own switch.
 */
#include "game/eggs/FixPhysicalState.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(FixPhysicalState)

void FixPhysicalState::Describe(engine::Fields<FixPhysicalState>& fields) {
    fields.Setting("fixPosition", &FixPhysicalState::fixPosition)
        .Setting("fixRotation", &FixPhysicalState::fixRotation)
        .Private("own_initialRot", &FixPhysicalState::own_initialRot)
        .Private("own_initialLocalPos", &FixPhysicalState::own_initialLocalPos)
        .Private("parent_pos", &FixPhysicalState::parent_pos);
}

void FixPhysicalState::Awake() {
    own_initialRot = transform().eulerAngles();
    own_initialLocalPos = transform().localPosition();
}

void FixPhysicalState::Update() {
    if (fixPosition) {
        // An object without a parent holds its own first position.
        engine::Transform* parent = transform().parent();
        parent_pos = parent ? parent->position() : engine::Vec3();
        // A plain sum: a parent at (3, 2, 0) and a recorded offset of (0, 1, 0) give (3, 3, 0),
        // however the parent is turned.
        transform().SetPosition(parent_pos + own_initialLocalPos);
    }
    if (fixRotation) transform().SetEulerAngles(own_initialRot);
}

}  // namespace game
