#pragma once

#include <functional>
#include <string>

namespace engine {

/// Saves the game's picture as a PNG file.
class ScreenCapture {
public:
    /// Writes the picture of the current frame to `file` when the frame ends (after its end-of-frame
    /// sequences), at the renderer's pixel size. Logs an error line when it cannot be written, and a
    /// warning when nothing is drawing. `done`, when given, is then called with whether the file was
    /// written and, if not, why.
    static void CaptureScreenshot(const std::string& file,
                                  std::function<void(bool saved, const std::string& error)> done = {});
};

}  // namespace engine
