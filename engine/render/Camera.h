#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldsFwd.h"

#include <cstdint>
#include <vector>

namespace engine {

/// An orthographic 2D camera looking along +z from its transform's position (its rotation and scale are
/// not used). It shows a field `2 * orthographicSize` world units tall in its viewport, `aspect()` times
/// as wide, and draws every sprite renderer and particle system there. Screen points are in pixels of
/// `Screen` with the origin at the bottom-left corner; viewport points are 0..1 across the viewport.
/// The z of a screen or viewport point is the distance in front of the camera.
class Camera : public Component {
public:
    enum class ClearFlags { SolidColor, Nothing };

    /// Half the view height in world units.
    float orthographicSize = 5.0f;
    /// What the viewport is filled with before drawing (with `ClearFlags::SolidColor`).
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    /// Cameras draw in increasing depth; a higher one draws over a lower one.
    float depth = 0.0f;

    Camera();

    /// The first enabled camera tagged "MainCamera", else the first enabled camera (creation order);
    /// null when there is none.
    static Camera* main();
    /// Every enabled camera in creation order.
    static std::vector<Camera*> allCameras();

    /// The viewport as fractions of the screen (x, y from the bottom-left, width, height), (0, 0, 1, 1)
    /// by default. Kept as fractions so it follows window resizes.
    Rect rect() const { return rect_; }
    void SetRect(Rect normalized) { rect_ = normalized; }
    /// The viewport in screen pixels (bottom-left origin).
    Rect pixelRect() const;
    /// Sets the viewport in pixels of the current screen size.
    void SetPixelRect(Rect pixels);
    /// Viewport width over height.
    float aspect() const;
    /// Screen pixels per world unit.
    float pixelsPerUnit() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;

    /// Creation order, for sorting among cameras.
    std::uint64_t serial() const { return serial_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Describe(Fields<Camera>& fields);

private:
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    std::uint64_t serial_;
};

template <>
struct EnumNames<Camera::ClearFlags> {
    static constexpr std::array<std::pair<std::string_view, Camera::ClearFlags>, 2> values{{
        {"SolidColor", Camera::ClearFlags::SolidColor},
        {"Nothing", Camera::ClearFlags::Nothing},
    }};
};

}  // namespace engine
