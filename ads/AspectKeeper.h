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
/// Room below: the ad manager may ask for a strip of the window under the game for its banner
/// (`KeepRoomBelow`). Where the centred fit leaves a lower bar at least that tall nothing changes;
/// otherwise the rectangle is raised to sit on the strip, and shrunk (keeping its aspect, centred
/// across) only as far as the window's height requires. With no room asked for, the fit is the plain
/// centred one.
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
    /// The rectangle the current screen gives the game when no room is kept below it.
    engine::Rect GetFullPixelRect() const;

    /// Keeps `pixels` of the screen's height free under the game viewport from now on (0 keeps none;
    /// at most half the screen is ever kept) and fits the viewport again at once.
    void KeepRoomBelow(float pixels);
    float roomBelow() const { return roomBelow_; }

    /// The largest rectangle of aspect `target` (width over height) centred in a screen of the given
    /// size, in pixels with the origin at the bottom-left corner, leaving at least `roomBelow` pixels
    /// under it (see the class comment).
    static engine::Rect FitRect(float target, float screenWidth, float screenHeight, float roomBelow = 0.0f);

    void Awake() override;
    void Update() override;
    /// It only fits the picture to the window, which a resize during a pause must reach.
    bool RunsWhileHeld() const override { return true; }
    static void Describe(engine::Fields<AspectKeeper>& fields);

private:
    /// Computes and publishes the rectangle, then applies it to the camera; true when there is one.
    bool Fit();

    /// The rectangle for the current screen with `room` kept below; the whole screen for a bad aspect.
    engine::Rect Compute(float room) const;

    float roomBelow_ = 0.0f;
    bool reportedBadAspect_ = false;
};

}  // namespace game
