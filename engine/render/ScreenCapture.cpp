/*
 * Passes a screenshot request to the current runtime's RenderSystem, which queues it until
 * EndFrame writes the file.
 */
#include "engine/render/ScreenCapture.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void ScreenCapture::CaptureScreenshot(const std::string& file,
                                      std::function<void(bool saved, const std::string& error)> done) {
    Runtime::Current().GetSystem<RenderSystem>().RequestCapture(file, std::move(done));
}

}  // namespace engine
