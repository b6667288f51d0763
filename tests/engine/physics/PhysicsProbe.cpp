/*
 * Registers PhysicsProbe as a component, so scene text can name it.
 */
#include "tests/engine/physics/PhysicsProbe.h"

namespace engine::testing {

ENGINE_COMPONENT(PhysicsProbe)

}  // namespace engine::testing
