#include "engine/render/ScreenCapture.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::string& file) {
    Runtime::Current().GetSystem<RenderSystem>().RequestCapture(file);
}

}  // namespace engine
