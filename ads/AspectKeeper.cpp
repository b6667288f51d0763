#include "ads/AspectKeeper.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cmath>

namespace game {

ENGINE_COMPONENT(AspectKeeper)

void AspectKeeper::Describe(engine::Fields<AspectKeeper>& fields) {
    fields.Setting("targetCamera", &AspectKeeper::targetCamera)
        .Setting("aspectVec", &AspectKeeper::aspectVec)
        .Setting("enableDebugLog", &AspectKeeper::enableDebugLog);
}

engine::Rect AspectKeeper::FitRect(float target, float screenWidth, float screenHeight, float roomBelow) {
    const float room = std::clamp(roomBelow, 0.0f, screenHeight * 0.5f);
    // The height the strip leaves; the game sits on the strip whenever it takes all of it.
    const auto onTheStrip = [&] {
        const float height = screenHeight - room;
        const float width = target * height;
        return engine::Rect{(screenWidth - width) * 0.5f, room, width, height};
    };
    const float screenAspect = screenWidth / screenHeight;
    if (screenAspect > target) return onTheStrip();
    const float width = screenWidth;
    const float height = width / target;
    // Asked only with room kept: a screen of exactly the target aspect must fit whole when none is.
    if (room > 0.0f && height > screenHeight - room) return onTheStrip();
    return {0.0f, std::max(room, (screenHeight - height) * 0.5f), width, height};
}

void AspectKeeper::Awake() {
    // Unconditionally: the last keeper created wins, whatever was registered before.
    Register(*this);
    // Fitted once already here, so whatever starts in this scene reads the game viewport, not zeros.
    Fit();
}

void AspectKeeper::Update() {
    if (!Fit()) return;
    if (enableDebugLog && engine::Time::frameCount() % 60 == 0) {
        engine::Log::Info(
            engine::Format("[AspectKeeper] Screen: {0}x{1}, Game: {2:F0}x{3:F0}, Position: ({4:F0}, {5:F0})",
                           engine::Screen::width(), engine::Screen::height(), currentPixelRect.width,
                           currentPixelRect.height, currentPixelRect.x, currentPixelRect.y));
    }
}

engine::Rect AspectKeeper::GetFullPixelRect() const { return Compute(0.0f); }

void AspectKeeper::KeepRoomBelow(float pixels) {
    roomBelow_ = std::isfinite(pixels) ? std::max(0.0f, pixels) : 0.0f;
    Fit();
}

engine::Rect AspectKeeper::Compute(float room) const {
    const float screenWidth = static_cast<float>(engine::Screen::width());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    const float target = aspectVec.x / aspectVec.y;
    if (std::isfinite(target) && target > 0.0f) return FitRect(target, screenWidth, screenHeight, room);
    return {0.0f, 0.0f, screenWidth, screenHeight};
}

bool AspectKeeper::Fit() {
    // Read every frame: a rotation or a resized window shows on the next frame.
    currentPixelRect = Compute(roomBelow_);
    const float target = aspectVec.x / aspectVec.y;
    if (!(std::isfinite(target) && target > 0.0f)) {
        // A zero or negative side would give an empty, infinite or mirrored viewport: nothing would show.
        if (!reportedBadAspect_) {
            reportedBadAspect_ = true;
            engine::Log::Error(
                engine::Format("[AspectKeeper] aspectVec {0} is not a width : height ratio; the game "
                               "viewport is the whole screen",
                               aspectVec));
        }
    }
    if (!targetCamera) return false;
    targetCamera->SetPixelRect(currentPixelRect);
    return true;
}

}  // namespace game
