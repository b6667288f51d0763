/*
 * Destroys the component's whole object, out of line so the template header needs no `GameObject`.
 */
#include "engine/core/SceneSingleton.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine::detail {

void DestroyDuplicate(Component& duplicate) { Destroy(duplicate.gameObject()); }

}  // namespace engine::detail
