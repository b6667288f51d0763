/*
 * Waits in a sequence begun by `Start`, then switches another object on, or logs an error if there
 * is none.
 */
#include "effects/EnableAfterTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"

namespace game {

ENGINE_COMPONENT(EnableAfterTime)

void EnableAfterTime::Describe(engine::Fields<EnableAfterTime>& fields) {
    fields.Setting("waitTime", &EnableAfterTime::waitTime).Setting("nextObject", &EnableAfterTime::nextObject);
}

void EnableAfterTime::Start() { StartSequence(EnableLater()); }

engine::Sequence EnableAfterTime::EnableLater() {
    co_await engine::WaitForSeconds(waitTime);
    // Resolved after the wait rather than before it, so the pointer is current when it is used.
    if (engine::GameObject* next = nextObject.Get()) {
        next->SetActive(true);
    } else {
        engine::Log::Error("[EnableAfterTime] nextObject is not set on " + gameObject().name() + ".");
    }
}

}  // namespace game
