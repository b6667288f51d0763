#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <concepts>

namespace engine {

/// Anything with a colour: sprite renderers, images, texts.
template <class T>
concept ColorTarget = std::derived_from<T, Object> && requires(T& target, const T& reading, Color color) {
    { reading.color() } -> std::convertible_to<Color>;
    target.SetColor(color);
};

/// Anything with an alpha of its own, 0..1: canvas groups.
template <class T>
concept AlphaTarget = std::derived_from<T, Object> && requires(T& target, const T& reading, float alpha) {
    { reading.alpha() } -> std::convertible_to<float>;
    target.SetAlpha(alpha);
};

/// Anything with a playback pitch (1 = natural speed): audio sources.
template <class T>
concept PitchTarget = std::derived_from<T, Object> && requires(T& target, const T& reading, float pitch) {
    { reading.pitch() } -> std::convertible_to<float>;
    target.SetPitch(pitch);
};

/// Anything with a volume, 0..1: audio sources.
template <class T>
concept VolumeTarget = std::derived_from<T, Object> && requires(T& target, const T& reading, float volume) {
    { reading.volume() } -> std::convertible_to<float>;
    target.SetVolume(volume);
};

}  // namespace engine
