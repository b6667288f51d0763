#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputPointerSource.h"
#include "engine/ui/Selectable.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Renderer;

/// Runs the UI: the pointer at the start of each frame and the canvases in the render system's canvas
/// pass (after the world, see `RenderSystem`).
///
/// Pointer (order -100, after input and the window's event pump): the topmost raycast-target graphic
/// under the pointer is the last one in draw order — the highest canvas `sortingOrder` (then the later
/// canvas), within a canvas the later sibling, and a child over its parent. Graphics under a canvas
/// group that does not block raycasts are skipped, and nothing outside a canvas's viewport is hit. The
/// control that graphic belongs to (see `Selectable`) takes the press; a release over the same control,
/// while it is interactable, clicks it; a press whose release the UI never sees (the input was captured,
/// see `Input::Capture`) is dropped, so no later release completes it. The UI only reads the pointer:
/// `Input` still reports every press to the game.
///
/// Layout: every rect transform under an active canvas is synced once a frame after the sequences (and
/// again as it is drawn or hit-tested), so moves made by code and canvas size changes reach the local
/// positions even in a run that draws nothing.
///
/// Drawing: each root canvas draws its tree depth first (parents under children, earlier siblings
/// under later ones), clipped to its viewport, fading each graphic by its canvas groups. Rect
/// transforms are laid out (`RectTransform::Sync`) as the tree is walked.
class UiSystem : public System {
public:
    UiSystem();

    int order() const override { return -100; }

    /// Where the pointer comes from; null (the default) reads the game's `Input`. Not owned: it must
    /// outlive its use here.
    void SetPointerSource(PointerSource* source) { source_ = source; }

    /// The topmost raycast-target graphic at a screen point (bottom-left origin), or null.
    Graphic* Raycast(Vec2 screenPoint);
    /// The control a graphic's press goes to: the nearest one on its object or above it, or null.
    static Selectable* HandlerOf(Graphic* graphic);
    /// Whether the pointer was over a raycast-target graphic at the start of this frame.
    bool isPointerOverUi() const { return pointerOverUi_; }
    /// The control under the pointer and the one holding the current press (null when none).
    Selectable* hovered() const { return hovered_.Get(); }
    Selectable* pressed() const { return pressed_.Get(); }

    /// Root canvases in draw order.
    std::vector<Canvas*> OrderedCanvases() const;

    void BeginFrame(float unscaledDeltaTime) override;
    void AfterSequences(float deltaTime) override;

    // Tracking, called by canvases and controls as they are enabled and disabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddSelectable(Selectable& selectable);
    void RemoveSelectable(Selectable& selectable);

private:
    /// Fills `ordered` with the root canvases in draw order.
    void SortCanvases(std::vector<Canvas*>& ordered) const;
    void DrawCanvases(Renderer& renderer);
    void UpdateSelectableStates();
    void HitNode(GameObject& object, Vec2 world, CanvasGroup::State state, Graphic*& top);

    InputPointerSource inputSource_;
    PointerSource* source_ = nullptr;
    std::vector<Canvas*> canvases_;
    /// Reused by each walk of the frame, so sorting the canvases allocates nothing once it has grown.
    std::vector<Canvas*> orderedScratch_;
    std::vector<Selectable*> selectables_;
    Ref<Selectable> hovered_;
    Ref<Selectable> pressed_;
    bool pointerHeld_ = false;
    bool pointerOverUi_ = false;
};

}  // namespace engine
