#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/detail/ShakePath.h"

#include <cstdint>
#include <functional>

namespace engine::detail {

/// A float, a Vec3 or a Color as four floats, so one interpolation serves every tween kind.
struct TweenValue {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static TweenValue Of(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static TweenValue Of(Vec3 v) { return {v.x, v.y, v.z, 0.0f}; }
    static TweenValue Of(Color c) { return {c.r, c.g, c.b, c.a}; }
    float AsFloat() const { return x; }
    Vec3 AsVec3() const { return {x, y, z}; }
    Color AsColor() const { return {x, y, z, w}; }

    TweenValue operator+(const TweenValue& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    TweenValue operator-(const TweenValue& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    TweenValue operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
};

/// What a `From` value must be for a tween.
enum class TweenValueKind : std::uint8_t { Float, Vec3, UniformVec3, Color };

struct TweenState;

/// Reads and writes the tweened property of a target. Both run on a live target of the right type.
struct TweenAccess {
    TweenValueKind kind = TweenValueKind::Float;
    TweenValue (*read)(const TweenState& tween, Object& target) = nullptr;
    void (*write)(const TweenState& tween, Object& target, const TweenValue& value) = nullptr;
};

/// One tween, owned by the `TweenManager`.
struct TweenState {
    std::uint64_t id = 0;
    Ref<Object> target;
    const TweenAccess* access = nullptr;
    /// The start value (read when the tween starts, or given by `From`) and the end value asked for.
    TweenValue start;
    TweenValue end;
    float duration = 0.0f;
    float delay = 0.0f;
    /// Seconds into the current repetition, and seconds of the delay gone by; doubles, so that many
    /// frames summed still land on whole durations.
    double elapsed = 0.0;
    double waited = 0.0;
    /// Plays in all (-1 forever) and the plays completed so far.
    int loops = 1;
    int cycle = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Unset;
    bool started = false;
    bool alive = true;
    bool hasFrom = false;
    bool unscaled = false;
    bool shake = false;
    ShakePath shakePath;
    /// Used by the generic float tweens.
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onComplete;
};

}  // namespace engine::detail
