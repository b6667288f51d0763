#pragma once

#include "engine/core/System.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Camera;
class Drawable;
class Renderer;

/// Draws each frame into the current renderer: the target is cleared black, then the draw passes run in
/// order — the cameras' worlds (`kWorldPass`), the UI canvases (`kCanvasPass`), screen-pixel overlays
/// such as an ad banner (`kOverlayPass`). At the end of the frame, after end-of-frame sequences, the
/// screenshots asked for are written and the frame is presented. Without a renderer nothing is drawn
/// (a test World), but cameras and drawables are still tracked.
class RenderSystem : public System {
public:
    static constexpr int kWorldPass = 0;
    static constexpr int kCanvasPass = 100;
    static constexpr int kOverlayPass = 200;

    using Pass = std::function<void(Renderer& renderer)>;
    /// Told whether a screenshot was written, and if not, why.
    using CaptureDone = std::function<void(bool saved, const std::string& error)>;

    /// Late in each hook: the frame's state is final when it draws.
    int order() const override { return 1000; }

    /// The renderer to draw into; not owned, it must outlive its use here (or be replaced by null first).
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }

    /// Adds a draw pass run every frame at `order` (passes of equal order run in the order added).
    /// Returns the id that removes it.
    int AddPass(int order, Pass pass);
    void RemovePass(int id);

    /// Writes a PNG of this frame's picture when the frame ends (see `ScreenCapture`), then calls `done`
    /// (when given) with the outcome.
    void RequestCapture(std::string file, CaptureDone done = {});

    // Tracking, called by cameras and drawables as they are enabled and disabled.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    /// Enabled cameras in creation order.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    void AddDrawable(Drawable& drawable);
    void RemoveDrawable(Drawable& drawable);
    std::size_t drawableCount() const { return drawables_.size(); }

    void Render() override;
    void EndFrame() override;
    /// Draws the scene as it stands and shows it, outside the frame loop: no frame runs, no screenshot is
    /// taken. For a window that must be painted again while the game is paused (it was uncovered).
    void Redraw();

private:
    struct PassEntry {
        int order;
        int id;
        Pass pass;
    };

    void DrawWorld(Renderer& renderer);

    Renderer* renderer_ = nullptr;
    std::vector<PassEntry> passes_;
    int nextPassId_ = 1;
    bool worldPassAdded_ = false;
    struct CaptureEntry {
        std::string file;
        CaptureDone done;
    };
    std::vector<CaptureEntry> captures_;
    std::vector<Camera*> cameras_;
    std::vector<Drawable*> drawables_;
    std::vector<Drawable*> sorted_;
    /// Reused from frame to frame, so a steady frame allocates nothing here.
    struct Keyed {
        int sortingOrder;
        float z;
        std::uint64_t serial;
        Drawable* drawable;
    };
    std::vector<int> passIds_;
    std::vector<Camera*> cameraOrder_;
    std::vector<Keyed> keyed_;
};

}  // namespace engine
