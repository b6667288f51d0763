/*
 * Turns each factory call into a `TweenState` and hands it to the `TweenManager`, which steps it
 * from then on. A state points at one of the constant accessor tables below: the manager calls its
 * read function when the tween begins, unless `From` has supplied the start, and its write
 * function for each new value. The tables capture nothing, so whatever differs per tween, such as
 * user callbacks, travels in the state. A state must be complete before `Add`, because a duration
 * of zero or less can write the end value inside that call.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

using detail::TweenAccess;
using detail::TweenState;
using detail::TweenValue;
using detail::TweenValueKind;

// The cast is unchecked. It holds because the tables using it are local to this file and paired
// only with factories that take a `Transform&`.
Transform& AsTransform(Object& target) { return static_cast<Transform&>(target); }

// Single-axis moves write only their own axis, so an x move and a y move on one transform combine.
constexpr TweenAccess kLocalPosition{
    TweenValueKind::Vec3, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localPosition()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetLocalPosition(v.AsVec3()); }};

constexpr TweenAccess kLocalPositionX{
    TweenValueKind::Float,
    [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localPosition().x); },
    [](const TweenState&, Object& t, const TweenValue& v) {
        // Read afresh on every write, so y and z changes made elsewhere since the last step
        // survive: writing 5 over (1, 2, 3) gives (5, 2, 3).
        Vec3 position = AsTransform(t).localPosition();
        position.x = v.x;
        AsTransform(t).SetLocalPosition(position);
    }};

constexpr TweenAccess kLocalPositionY{
    TweenValueKind::Float,
    [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localPosition().y); },
    [](const TweenState&, Object& t, const TweenValue& v) {
        Vec3 position = AsTransform(t).localPosition();
        // A Float value travels in the x component whatever axis it drives, so `v.x` is the new y.
        position.y = v.x;
        AsTransform(t).SetLocalPosition(position);
    }};

constexpr TweenAccess kPosition{
    TweenValueKind::Vec3, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).position()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetPosition(v.AsVec3()); }};

constexpr TweenAccess kPositionX{
    TweenValueKind::Float, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).position().x); },
    [](const TweenState&, Object& t, const TweenValue& v) {
        Vec3 position = AsTransform(t).position();
        position.x = v.x;
        AsTransform(t).SetPosition(position);
    }};

constexpr TweenAccess kPositionY{
    TweenValueKind::Float, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).position().y); },
    [](const TweenState&, Object& t, const TweenValue& v) {
        Vec3 position = AsTransform(t).position();
        position.y = v.x;
        AsTransform(t).SetPosition(position);
    }};

// Differs from `kScale` only in its kind, which lets `SetFrom` accept a float as well as a Vec3:
// `From(0.5f)` starts at (0.5, 0.5, 0.5).
constexpr TweenAccess kUniformScale{
    TweenValueKind::UniformVec3,
    [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localScale()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetLocalScale(v.AsVec3()); }};

constexpr TweenAccess kScale{
    TweenValueKind::Vec3, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localScale()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetLocalScale(v.AsVec3()); }};

constexpr TweenAccess kRotation{
    TweenValueKind::Float, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).rotationZ()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetRotationZ(v.x); }};

constexpr TweenAccess kLocalRotation{
    TweenValueKind::Float, [](const TweenState&, Object& t) { return TweenValue::Of(AsTransform(t).localRotationZ()); },
    [](const TweenState&, Object& t, const TweenValue& v) { AsTransform(t).SetLocalRotationZ(v.x); }};

// The getter and setter live in the state, so one table serves every callback tween. Without a
// getter, reading returns the stored start and so leaves it unchanged.
constexpr TweenAccess kCallback{
    TweenValueKind::Float,
    [](const TweenState& tween, Object&) { return TweenValue::Of(tween.getter ? tween.getter() : tween.start.x); },
    [](const TweenState& tween, Object&, const TweenValue& v) {
        // Calling an empty `std::function` throws, and the manager ends a tween whose setter
        // throws; with this check a tween without a setter still runs to completion.
        if (tween.setter) tween.setter(v.x);
    }};

TweenManager& Manager() { return Runtime::Current().GetSystem<TweenManager>(); }

}  // namespace

TweenHandle Tween::Start(Object& target, const TweenAccess& access, TweenValue to, float duration) {
    TweenState tween;
    tween.target = Ref<Object>(&target);
    // Only the address is kept, so the table must outlive the tween; constants with static storage
    // do.
    tween.access = &access;
    tween.end = to;
    tween.duration = duration;
    return Manager().Add(std::move(tween));
}

TweenHandle Tween::LocalMove(Transform& transform, Vec3 to, float duration) {
    return Start(transform, kLocalPosition, TweenValue::Of(to), duration);
}

TweenHandle Tween::LocalMoveX(Transform& transform, float to, float duration) {
    return Start(transform, kLocalPositionX, TweenValue::Of(to), duration);
}

TweenHandle Tween::LocalMoveY(Transform& transform, float to, float duration) {
    return Start(transform, kLocalPositionY, TweenValue::Of(to), duration);
}

TweenHandle Tween::Move(Transform& transform, Vec3 to, float duration) {
    return Start(transform, kPosition, TweenValue::Of(to), duration);
}

TweenHandle Tween::MoveX(Transform& transform, float to, float duration) {
    return Start(transform, kPositionX, TweenValue::Of(to), duration);
}

TweenHandle Tween::MoveY(Transform& transform, float to, float duration) {
    return Start(transform, kPositionY, TweenValue::Of(to), duration);
}

TweenHandle Tween::Scale(Transform& transform, float to, float duration) {
    // Each axis covers its own distance: from (1, 2, 1) to 2, the halfway value is (1.5, 2, 1.5).
    return Start(transform, kUniformScale, TweenValue::Of(Vec3(to, to, to)), duration);
}

TweenHandle Tween::Scale(Transform& transform, Vec3 to, float duration) {
    return Start(transform, kScale, TweenValue::Of(to), duration);
}

TweenHandle Tween::RotateZ(Transform& transform, float toDegrees, float duration) {
    return Start(transform, kRotation, TweenValue::Of(toDegrees), duration);
}

TweenHandle Tween::LocalRotateZ(Transform& transform, float toDegrees, float duration) {
    return Start(transform, kLocalRotation, TweenValue::Of(toDegrees), duration);
}

TweenHandle Tween::ShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                                 bool fadeOut, bool snapping) {
    TweenState tween;
    tween.target = Ref<Object>(&transform);
    tween.access = &kLocalPosition;
    tween.duration = duration;
    // With this flag the manager adds path offsets to the start value and finishes by writing the
    // start back, so no end value is set.
    tween.shake = true;
    // Sized now, so that drawing a new path when the shake starts or restarts never allocates.
    tween.shakePath.Configure(detail::ShakePath::SegmentCount(duration, vibrato), strength, randomness, fadeOut,
                              snapping);
    return Manager().Add(std::move(tween));
}

TweenHandle Tween::To(Object& target, std::function<float()> getter, std::function<void(float)> setter, float to,
                      float duration) {
    TweenState tween;
    tween.target = Ref<Object>(&target);
    tween.access = &kCallback;
    tween.end = TweenValue::Of(to);
    tween.duration = duration;
    tween.getter = std::move(getter);
    tween.setter = std::move(setter);
    return Manager().Add(std::move(tween));
}

TweenHandle Tween::Float(Object& target, float from, float to, float duration, std::function<void(float)> setter) {
    // `To` comes first because `From` needs the id of an existing tween. With a duration of zero
    // or less, `To` has already sent `to` to the setter and `From` finds no tween, so the setter
    // never receives `from`.
    TweenHandle handle = To(target, nullptr, std::move(setter), to, duration);
    handle.From(from);
    return handle;
}

int Tween::Kill(const Object& target, bool complete) {
    // Unlike the factories, this looks the manager up without relying on it being there: no
    // manager means no tweens, hence 0.
    TweenManager* manager = Runtime::Current().FindSystem<TweenManager>();
    return manager ? manager->KillTweensOf(target, complete) : 0;
}

std::size_t Tween::ActiveCount() {
    TweenManager* manager = Runtime::Current().FindSystem<TweenManager>();
    return manager ? manager->ActiveCount() : 0;
}

}  // namespace engine
