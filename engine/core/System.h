#pragma once

namespace engine {

class GameObject;
class Scene;

/// An engine module that takes part in the frame (physics, tweens, rendering, input). Systems are
/// created on first use through `Runtime::GetSystem<T>()` and live as long as the runtime. Hooks run in
/// the frame order; systems with a lower `order()` run first within a hook.
class System {
public:
    virtual ~System() = default;
    virtual int order() const { return 0; }

    /// Start of the frame: input is pumped here.
    virtual void BeginFrame(float /*unscaledDeltaTime*/) {}
    /// Right after `BeginFrame`, in every frame (held ones too): the frame's input is complete.
    virtual void InputComplete() {}
    /// Fixed-step simulation and its contact callbacks, before any `Start` or `Update`.
    virtual void FixedUpdate(float /*deltaTime*/) {}
    /// After the sequences that waited for this frame (tweens run here).
    virtual void AfterSequences(float /*deltaTime*/) {}
    /// After `LateUpdate`.
    virtual void Render() {}
    /// After end-of-frame sequences, before deferred destruction.
    virtual void EndFrame() {}
    /// The runtime has started (`held`) or ended a hold (`Runtime::Hold`), at once, mid-frame too.
    virtual void OnHoldChanged(bool /*held*/) {}
};

}  // namespace engine
