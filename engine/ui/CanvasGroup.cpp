/*
 * Folds the canvas groups on an object and its ancestors into one State of alpha and pointer
 * flags. Resolve climbs to the root and calls Apply on the way back down, so each level starts
 * from the outcome of the levels above.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"
#include "engine/ui/detail/EachComponent.h"

namespace engine {

ENGINE_COMPONENT(CanvasGroup)

void CanvasGroup::Describe(Fields<CanvasGroup>& fields) {
    fields.Setting("alpha", &CanvasGroup::alpha_)
        .Setting("interactable", &CanvasGroup::interactable)
        .Setting("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Setting("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::Apply(const State& outer, const GameObject& object) {
    State state = outer;
    detail::EachComponent<const CanvasGroup>(object, [&](const CanvasGroup& group) {
        if (!group.enabled()) return;
        // The reset comes before this group's own values, which therefore still count: outer alpha
        // 0.5 and group alpha 0.4 give 0.2, or 0.4 after a reset.
        if (group.ignoreParentGroups) state = State{};
        state.alpha *= group.alpha_;
        state.interactable = state.interactable && group.interactable;
        state.blocksRaycasts = state.blocksRaycasts && group.blocksRaycasts;
    });
    return state;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject& object) {
    // Root first, by recursion rather than a list of the chain: every control asks this each frame.
    const Transform* parent = object.transform().parent();
    return Apply(parent ? Resolve(parent->gameObject()) : State{}, object);
}

}  // namespace engine
