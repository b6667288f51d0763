#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "engine/scene/FieldsFwd.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

/// Keeps the game's camera at the target aspect `aspectVec` (width : height) on any screen. Every frame
/// it fits the largest rectangle of that aspect into the screen, centred, and makes it the pixel
/// viewport of `targetCamera`: a screen wider than the target gets bars at the sides, a taller one (or
/// one of the same aspect) bars above and below. The rectangle is published (`GetGamePixelRect()`) so
/// the ad banner can sit against the bottom edge of the game viewport. Canvases draw into the main
/// camera's viewport, so the UI follows the fitted rectangle too.
///
/// The last keeper created (awoken) is `Instance()`. Without a camera the rectangle is still computed
/// and published each frame, and nothing else happens that frame. A target aspect that is not a
/// positive, finite ratio fits nothing: the rectangle is the whole screen, with one error line.
class AspectKeeper : public engine::Component, private engine::SceneSingleton<AspectKeeper> {
public:
    engine::Ref<engine::Camera> targetCamera;
    /// Width : height, e.g. (9, 16); scenes set it (the zero default fits nothing).
    engine::Vec2 aspectVec;
    /// Logs the screen and game rectangle every 60th frame.
    bool enableDebugLog = false;
    /// The game viewport of the latest frame, in screen pixels with the origin at the bottom-left.
    engine::Rect currentPixelRect;

    /// The most recently created keeper; empty once it is destroyed.
    static engine::Ref<AspectKeeper> Instance() { return Registered(); }

    engine::Rect GetGamePixelRect() const { return currentPixelRect; }

    /// The largest rectangle of aspect `target` (width over height) centred in a screen of the given
    /// size, in pixels with the origin at the bottom-left corner.
    static engine::Rect FitRect(float target, float screenWidth, float screenHeight);

    void Awake() override;
    void Update() override;
    static void Describe(engine::Fields<AspectKeeper>& fields);

private:
    /// Computes and publishes the rectangle, then applies it to the camera; true when there is one.
    bool Fit();

    bool reportedBadAspect_ = false;
};

}  // namespace game
