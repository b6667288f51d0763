#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

namespace engine {

class GameObject;
class Transform;
class Collision2D;
class Collider2D;

class Component;

namespace detail {
class ComponentLifecycle;
class DestructionQueue;

void SetCallbackBits(Component& component, std::uint32_t bits);

/// Which lifecycle callbacks a component type overrides, so the frame loop calls only those.
enum CallbackBits : std::uint32_t {
    kHasUpdate = 1u << 0,
    kHasLateUpdate = 1u << 1,
    kHasFinalUpdate = 1u << 2,
};
}  // namespace detail

/// A behaviour attached to a `GameObject`. The engine calls, on the main loop:
/// - `Awake` once, when the object is first active in a live scene (all `Awake`s of a loaded scene run
///   before any `Start`), even if the component itself is disabled;
/// - `OnEnable` / `OnDisable` when the component becomes active and enabled or stops being so;
/// - `Start` once, before the first `Update`; a component created during `Update` starts next frame;
/// - `Update` every frame, `LateUpdate` after every `Update` and tween of the frame, `FinalUpdate` after
///   every `LateUpdate` and before drawing (for the few components that must have the last word on a
///   value, such as a pinned position, whatever order the late updates ran in);
/// - `OnDestroy` when the component is removed (at the end of the frame of its `Destroy`).
/// Physics calls the collision and trigger hooks after each step. Every callback runs inside the
/// exception boundary: a throw is logged with the component and the message, and the frame goes on;
/// the same failure again (same step, same message) is noted once and then not logged until this
/// component fails differently.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    /// The component's own switch; a disabled component gets no `Update` but keeps its sequences.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FinalUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Whether the component's callbacks go on while the game is held (`Runtime::Hold`). Only for what
    /// fits the picture to the window (a viewport, a banner's place), which must follow a resize during
    /// a pause; no time passes for it either. False by default.
    virtual bool RunsWhileHeld() const { return false; }
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    /// Starts a sequence owned by this component; its first step runs before this returns. A component
    /// whose object is inactive or being destroyed refuses with an error line and returns an empty handle,
    /// as it does for a member sequence of a component that is being destroyed (see `Sequence`).
    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle handle);
    void StopAllSequences();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// The registered type name ("Flipper"), or the demangled C++ name of an unregistered type.
    std::string TypeName() const;
    /// "Flipper on 'LeftEar'": how log lines name a component.
    std::string Label() const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class detail::ComponentLifecycle;
    friend class detail::DestructionQueue;
    friend void detail::SetCallbackBits(Component& component, std::uint32_t bits);

    GameObject* gameObject_ = nullptr;
    std::uint32_t callbacks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool pendingStart_ = false;
    // The exception boundary's memory of the last failure it logged for this component (0 for none) and
    // whether it has said that failure repeats: a step that fails the same way every frame is logged
    // once (Runtime::ReportException).
    mutable std::size_t lastFailure_ = 0;
    mutable bool repeatNoted_ = false;
};

namespace detail {
template <class T>
constexpr std::uint32_t CallbackBitsOf() {
    std::uint32_t bits = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) bits |= kHasUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) bits |= kHasLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FinalUpdate), void (Component::*)()>) bits |= kHasFinalUpdate;
    return bits;
}
}  // namespace detail

}  // namespace engine

#include "engine/core/GameObject.h"
