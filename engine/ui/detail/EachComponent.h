#pragma once

#include "engine/core/GameObject.h"

#include <type_traits>

namespace engine::detail {

/// Calls `visit` with each live component of type T on `object`, in attachment order — what
/// `GetComponents<T>` lists, without making the list: the UI walks every object of every canvas several
/// times a frame.
template <class T, class Visit>
void EachComponent(const GameObject& object, Visit&& visit) {
    // Most objects have none of the type asked for: the object's remembered lookup answers that without
    // a cast, and it is forgotten whenever a component comes or goes.
    const auto scan = object.ScanComponents<std::remove_const_t<T>>();
    if (!scan.first) return;
    if (!scan.more) {
        visit(*scan.first);
        return;
    }
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (component->IsBeingDestroyed()) continue;
        if (T* typed = dynamic_cast<T*>(component)) visit(*typed);
    }
}

}  // namespace engine::detail
