#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Component;

namespace detail {
/// Destroys the object of a component that lost its claim to be the registered one.
void DestroyDuplicate(Component& duplicate);
}  // namespace detail

/// The one registered component of type T, for a component that derives from `SceneSingleton<T>`
/// (privately is enough) and offers its own `static Ref<T> Instance()`. The registration is a `Ref`, so
/// a registered component that is destroyed, with its scene or on its own, counts as absent without
/// being unregistered, and the next one to claim takes its place. Main thread only.
template <class T>
class SceneSingleton {
public:
    enum class Claim {
        Registered,         ///< nothing live was registered; the candidate is now
        AlreadyRegistered,  ///< the candidate was the registered one already; nothing changed
        Duplicate,          ///< another live one is registered; the candidate's object is being destroyed
    };

protected:
    /// The registered component; empty when none was registered or it has been destroyed.
    static Ref<T> Registered() { return registered_; }
    /// Called from `Awake`: the first live component registers, a later one removes its own object.
    static Claim ClaimOrDestroyDuplicate(T& candidate);
    /// Registers a component found by other means (a search of the loaded scenes).
    static void Register(T& found) { registered_ = &found; }

private:
    inline static Ref<T> registered_;
};

template <class T>
typename SceneSingleton<T>::Claim SceneSingleton<T>::ClaimOrDestroyDuplicate(T& candidate) {
    T* registered = registered_.Get();
    if (registered == &candidate) return Claim::AlreadyRegistered;
    if (registered) {
        detail::DestroyDuplicate(candidate);
        return Claim::Duplicate;
    }
    registered_ = &candidate;
    return Claim::Registered;
}

}  // namespace engine
