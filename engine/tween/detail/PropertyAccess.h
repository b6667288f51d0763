#pragma once

#include "engine/tween/TweenTargets.h"
#include "engine/tween/detail/TweenState.h"

namespace engine::detail {

// Readers and writers for the component properties the `Tween` templates reach. The manager calls them
// on a live target of the tween's own type only, so the downcasts hold.

template <ColorTarget T>
TweenValue ReadColor(const TweenState&, Object& target) {
    return TweenValue::Of(Color(static_cast<T&>(target).color()));
}
template <ColorTarget T>
void WriteColor(const TweenState&, Object& target, const TweenValue& value) {
    static_cast<T&>(target).SetColor(value.AsColor());
}
template <ColorTarget T>
inline constexpr TweenAccess kColorAccess{TweenValueKind::Color, &ReadColor<T>, &WriteColor<T>};

// A fade through the colour keeps the colour's own r, g, b as they are when each frame is written.
template <ColorTarget T>
TweenValue ReadColorAlpha(const TweenState&, Object& target) {
    return TweenValue::Of(Color(static_cast<T&>(target).color()).a);
}
template <ColorTarget T>
void WriteColorAlpha(const TweenState&, Object& target, const TweenValue& value) {
    T& typed = static_cast<T&>(target);
    typed.SetColor(Color(typed.color()).WithAlpha(value.x));
}
template <ColorTarget T>
inline constexpr TweenAccess kColorAlphaAccess{TweenValueKind::Float, &ReadColorAlpha<T>, &WriteColorAlpha<T>};

template <AlphaTarget T>
TweenValue ReadAlpha(const TweenState&, Object& target) {
    return TweenValue::Of(static_cast<float>(static_cast<T&>(target).alpha()));
}
template <AlphaTarget T>
void WriteAlpha(const TweenState&, Object& target, const TweenValue& value) {
    static_cast<T&>(target).SetAlpha(value.x);
}
template <AlphaTarget T>
inline constexpr TweenAccess kAlphaAccess{TweenValueKind::Float, &ReadAlpha<T>, &WriteAlpha<T>};

template <PitchTarget T>
TweenValue ReadPitch(const TweenState&, Object& target) {
    return TweenValue::Of(static_cast<float>(static_cast<T&>(target).pitch()));
}
template <PitchTarget T>
void WritePitch(const TweenState&, Object& target, const TweenValue& value) {
    static_cast<T&>(target).SetPitch(value.x);
}
template <PitchTarget T>
inline constexpr TweenAccess kPitchAccess{TweenValueKind::Float, &ReadPitch<T>, &WritePitch<T>};

template <VolumeTarget T>
TweenValue ReadVolume(const TweenState&, Object& target) {
    return TweenValue::Of(static_cast<float>(static_cast<T&>(target).volume()));
}
template <VolumeTarget T>
void WriteVolume(const TweenState&, Object& target, const TweenValue& value) {
    static_cast<T&>(target).SetVolume(value.x);
}
template <VolumeTarget T>
inline constexpr TweenAccess kVolumeAccess{TweenValueKind::Float, &ReadVolume<T>, &WriteVolume<T>};

}  // namespace engine::detail
