#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Registry.h"

#include <vector>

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
    for (const CanvasGroup* group : object.GetComponents<CanvasGroup>()) {
        if (!group->enabled()) continue;
        if (group->ignoreParentGroups) state = State{};
        state.alpha *= group->alpha_;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    return state;
}

CanvasGroup::State CanvasGroup::Resolve(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    State state;
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) state = Apply(state, **at);
    return state;
}

}  // namespace engine
