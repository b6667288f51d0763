#pragma once

namespace engine {

/// The size of the game's screen in pixels (the window's drawable size, or 540 x 960 headless).
/// Screen positions have their origin at the bottom-left corner.
class Screen {
public:
    static int width();
    static int height();
    /// Set by the window when it opens or is resized (and by tests).
    static void SetSize(int width, int height);
};

}  // namespace engine
