#include "effects/KeepLocalPositionFixed.h"

#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(KeepLocalPositionFixed)

void KeepLocalPositionFixed::Describe(engine::Fields<KeepLocalPositionFixed>& fields) {
    fields.Setting("fixedLocalPosition", &KeepLocalPositionFixed::fixedLocalPosition);
}

// The final pass, not LateUpdate: late updates run in registration order, so a late update of a
// component created after this one could still move the object before it is drawn.
void KeepLocalPositionFixed::FinalUpdate() { transform().SetLocalPosition(fixedLocalPosition); }

}  // namespace game
