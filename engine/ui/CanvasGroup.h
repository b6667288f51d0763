#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {

class GameObject;

/// Fades and gates a UI subtree at once. Nested groups multiply their alphas and AND their flags, unless
/// one ignores the groups above it. A disabled group has no effect.
class CanvasGroup : public Component {
public:
    /// The subtree's selectables take the pointer only while every group above allows it.
    bool interactable = true;
    /// While false the subtree's graphics are invisible to the pointer (clicks pass through).
    bool blocksRaycasts = true;
    /// Start afresh here: the groups above do not apply.
    bool ignoreParentGroups = false;

    /// 0..1, multiplied into every graphic of the subtree.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = Mathf::Clamp01(alpha); }

    /// What every group from `object` up to the root says together.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Resolve(const GameObject& object);
    /// One more level: the state below `outer` after applying the groups on `object` itself.
    static State Apply(const State& outer, const GameObject& object);

    static void Describe(Fields<CanvasGroup>& fields);

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
