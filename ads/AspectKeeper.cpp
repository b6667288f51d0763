#include "ads/AspectKeeper.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"

#include <cmath>

namespace game {

ENGINE_COMPONENT(AspectKeeper)

void AspectKeeper::Describe(engine::Fields<AspectKeeper>& fields) {
    fields.Setting("targetCamera", &AspectKeeper::targetCamera)
        .Setting("aspectVec", &AspectKeeper::aspectVec)
        .Setting("enableDebugLog", &AspectKeeper::enableDebugLog);
}

engine::Rect AspectKeeper::FitRect(float target, float screenWidth, float screenHeight) {
    const float screenAspect = screenWidth / screenHeight;
    if (screenAspect > target) {
        const float height = screenHeight;
        const float width = target * height;
        return {(screenWidth - width) * 0.5f, 0.0f, width, height};
    }
    const float width = screenWidth;
    const float height = width / target;
    return {0.0f, (screenHeight - height) * 0.5f, width, height};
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

bool AspectKeeper::Fit() {
    // Read every frame: a rotation or a resized window shows on the next frame.
    const float screenWidth = static_cast<float>(engine::Screen::width());
    const float screenHeight = static_cast<float>(engine::Screen::height());
    const float target = aspectVec.x / aspectVec.y;
    if (std::isfinite(target) && target > 0.0f) {
        currentPixelRect = FitRect(target, screenWidth, screenHeight);
    } else {
        // A zero or negative side would give an empty, infinite or mirrored viewport: nothing would show.
        currentPixelRect = {0.0f, 0.0f, screenWidth, screenHeight};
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
