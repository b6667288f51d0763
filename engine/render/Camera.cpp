/*
 * Converts points between world, viewport and screen space for an orthographic view, and keeps
 * enabled cameras on the render system's list, which the static lookups search. Viewport space is
 * the middle step: world to screen and back are each made of two conversions through it. The
 * viewport's pixel size is worked out from the current screen size on every call, so there is no
 * cached size to refresh after a resize.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/Serial.h"
#include "engine/scene/Registry.h"

#include <algorithm>

namespace engine {

ENGINE_COMPONENT(Camera)

void Camera::Describe(Fields<Camera>& fields) {
    fields.Setting("orthographicSize", &Camera::orthographicSize)
        .Setting("backgroundColor", &Camera::backgroundColor)
        .Setting("clearFlags", &Camera::clearFlags)
        .Setting("depth", &Camera::depth);
}

Camera::Camera() : serial_(detail::NextCreationSerial()) {}

void Camera::OnEnable() { Runtime::Current().GetSystem<RenderSystem>().AddCamera(*this); }

void Camera::OnDisable() {
    if (auto* system = Runtime::Current().FindSystem<RenderSystem>()) system->RemoveCamera(*this);
}

std::vector<Camera*> Camera::allCameras() {
    auto* system = Runtime::Current().FindSystem<RenderSystem>();
    if (!system) return {};
    return system->cameras();
}

// The tag wins over order: with an untagged camera first and a tagged one second, the second is
// returned. The first is only remembered as the fallback.
Camera* Camera::main() {
    auto* system = Runtime::Current().FindSystem<RenderSystem>();
    if (!system) return nullptr;
    Camera* first = nullptr;
    for (Camera* camera : system->cameras()) {
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
        if (!first) first = camera;
    }
    return first;
}

Rect Camera::pixelRect() const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    return {rect_.x * width, rect_.y * height, rect_.width * width, rect_.height * height};
}

// On a 1920x1080 screen, {960, 0, 960, 1080} is kept as {0.5, 0, 0.5, 1}; once the screen is 1280
// wide, pixelRect() starts at x 640.
void Camera::SetPixelRect(Rect pixels) {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    rect_ = {pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height};
}

// A viewport with no height counts as square, which avoids dividing by zero.
float Camera::aspect() const {
    const Rect pixels = pixelRect();
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

// A viewport 1080 pixels high with size 5 shows 10 units, so 108 pixels each. The lower limit
// keeps the divisor positive for a zero or negative size.
float Camera::pixelsPerUnit() const {
    const float size = orthographicSize > Mathf::kEpsilon ? orthographicSize : Mathf::kEpsilon;
    return pixelRect().height / (2.0f * size);
}

// The eye lands on 0.5, the middle. With size 5, a point 5 units above it gives 0.5 + 5 / 10 = 1,
// the top edge.
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const Vec3 eye = transform().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {0.5f + (world.x - eye.x) / (2.0f * halfWidth), 0.5f + (world.y - eye.y) / (2.0f * halfHeight),
            world.z - eye.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    const Vec3 eye = transform().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    return {eye.x + (viewport.x - 0.5f) * 2.0f * halfWidth, eye.y + (viewport.y - 0.5f) * 2.0f * halfHeight,
            eye.z + viewport.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
    const Rect pixels = pixelRect();
    return {pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z};
}

// An empty viewport divides by 1 instead of 0, so the result stays finite.
Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
    const Rect pixels = pixelRect();
    const float width = pixels.width > 0.0f ? pixels.width : 1.0f;
    const float height = pixels.height > 0.0f ? pixels.height : 1.0f;
    return {(screen.x - pixels.x) / width, (screen.y - pixels.y) / height, screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

}  // namespace engine
