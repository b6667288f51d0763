/*
 * Turns pointer input into control events and walks the root canvases for hit tests, layout and
 * drawing. BeginFrame reads the pointer, raycasts, finds the control above the hit graphic and
 * sends it press, drag or click calls. AfterSequences then syncs the rect transforms, and
 * DrawCanvases runs later as a render pass registered by the constructor. The three walks share
 * one scratch list of sorted canvases, refilled at the start of each walk, so one walk must not
 * start inside another's loop.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawContext.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/detail/EachComponent.h"
#include "engine/ui/detail/LayoutPass.h"

#include <algorithm>

namespace engine {
namespace {

// The group state is passed by value, so what one child's group changes reaches its own subtree
// but not its siblings. An inactive or dying object ends the walk for its whole subtree.
void DrawNode(GameObject& object, CanvasDrawContext& context, CanvasGroup::State state, Renderer& renderer) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    state = CanvasGroup::Apply(state, object);
    if (RectTransform* rect = object.GetComponent<RectTransform>()) rect->Sync();
    detail::EachComponent<Graphic>(object, [&](Graphic& graphic) {
        if (!graphic.enabled()) return;
        // The context is shared by the whole canvas walk, so alpha is set again before each
        // graphic; otherwise it would keep the value of the last one drawn.
        context.alpha = state.alpha;
        Runtime::Current().Guard(&graphic, "DrawUi", [&] { graphic.DrawUi(context, renderer); });
    });
    for (Transform* child : object.transform().children()) DrawNode(child->gameObject(), context, state, renderer);
}

void SyncNode(GameObject& object) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    if (RectTransform* rect = object.GetComponent<RectTransform>()) rect->Sync();
    for (Transform* child : object.transform().children()) SyncNode(child->gameObject());
}

}  // namespace

UiSystem::UiSystem() {
    Runtime& runtime = Runtime::Current();
    // Made now so that reading the pointer never creates a system in the middle of a frame's pass.
    runtime.GetSystem<Input>();
    // The pass captures this object, so it must not run once the system is gone.
    runtime.GetSystem<RenderSystem>().AddPass(RenderSystem::kCanvasPass,
                                              [this](Renderer& renderer) { DrawCanvases(renderer); });
}

void UiSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps one entry; a second would make each walk visit its tree twice.
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

void UiSystem::AddSelectable(Selectable& selectable) {
    if (std::find(selectables_.begin(), selectables_.end(), &selectable) == selectables_.end()) {
        selectables_.push_back(&selectable);
    }
}

void UiSystem::RemoveSelectable(Selectable& selectable) { std::erase(selectables_, &selectable); }

std::vector<Canvas*> UiSystem::OrderedCanvases() const {
    // A list of its own, so the caller can keep it while later walks refill the scratch list.
    std::vector<Canvas*> ordered;
    SortCanvases(ordered);
    return ordered;
}

void UiSystem::SortCanvases(std::vector<Canvas*>& ordered) const {
    ordered.clear();
    for (Canvas* canvas : canvases_) {
        if (canvas->isRootCanvas()) ordered.push_back(canvas);
    }
    // std::sort does not keep equal elements in order, so the serial breaks ties. Sorting orders
    // 5, 0, 5 with serials 1, 2, 3 come out as serials 2, 1, 3.
    std::sort(ordered.begin(), ordered.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial() < b->serial();
    });
}

Selectable* UiSystem::HandlerOf(Graphic* graphic) {
    if (!graphic) return nullptr;
    for (Transform* t = &graphic->transform(); t; t = t->parent()) {
        Selectable* found = nullptr;
        detail::EachComponent<Selectable>(t->gameObject(), [&](Selectable& selectable) {
            // A disabled control is passed over and the search goes on upwards, but one that is
            // merely not interactable is still returned: it takes the press without reacting, and
            // controls above it get nothing.
            if (!found && selectable.isActiveAndEnabled()) found = &selectable;
        });
        if (found) return found;
        // Checked after the object's own controls, so one on the root canvas itself can still be
        // found.
        if (Canvas* canvas = t->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
    }
    return nullptr;
}

// Visits objects in draw order and overwrites `top` at each hit, so the last graphic written is
// the topmost.
void UiSystem::HitNode(GameObject& object, Vec2 world, CanvasGroup::State state, Graphic*& top) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    state = CanvasGroup::Apply(state, object);
    // A group that lets rays through does so for its whole subtree.
    if (!state.blocksRaycasts) return;
    if (RectTransform* rect = object.GetComponent<RectTransform>()) {
        rect->Sync();
        bool inside = false;
        bool computed = false;
        detail::EachComponent<Graphic>(object, [&](Graphic& graphic) {
            if (!graphic.raycastTarget || !graphic.enabled()) return;
            // The inverse mapping is worked out at most once per object, and not at all when it
            // has no enabled raycast target.
            if (!computed) {
                computed = true;
                inside = rect->rect().Contains(detail::Basis::Of(object.transform()).Inverse(world));
            }
            if (inside) top = &graphic;
        });
    }
    // Children are tested even when the point misses this rect, since they may reach outside it.
    for (Transform* child : object.transform().children()) HitNode(child->gameObject(), world, state, top);
}

Graphic* UiSystem::Raycast(Vec2 screenPoint) {
    // The pass closes on return, before BeginFrame runs handlers that may change the layout.
    const detail::LayoutPass pass;
    Graphic* top = nullptr;
    SortCanvases(orderedScratch_);
    for (Canvas* canvas : orderedScratch_) {
        if (!canvas->pixelRect().Contains(screenPoint)) continue;
        const Vec2 canvasPoint = canvas->ScreenToCanvasPoint(screenPoint);
        const Vec2 world = detail::Basis::Of(canvas->transform()).Apply(canvasPoint);
        const GameObject& root = canvas->gameObject();
        CanvasGroup::State above;
        // Starts at the parent because HitNode applies the canvas object's own group itself.
        if (Transform* parent = root.transform().parent()) above = CanvasGroup::Resolve(parent->gameObject());
        HitNode(canvas->gameObject(), world, above, top);
    }
    return top;
}

void UiSystem::BeginFrame(float /*unscaledDeltaTime*/) {
    PointerSource& source = source_ ? *source_ : inputSource_;
    const PointerFrame pointer = source.Read();
    // A release counts even when the pointer is no longer present, so it can still complete a
    // click.
    const bool relevant = pointer.present || pointer.pressed || pointer.released || pointer.held;
    Graphic* hit = relevant ? Raycast(pointer.position) : nullptr;
    Selectable* handler = HandlerOf(hit);
    pointerOverUi_ = hit != nullptr;
    hovered_ = pointer.present ? handler : nullptr;
    pointerHeld_ = pointer.held;

    // A press whose release we never saw (the input was captured meanwhile) is over: no later release
    // may complete it.
    if (!pointer.held && !pointer.released) pressed_ = nullptr;

    Runtime& runtime = Runtime::Current();
    if (pointer.pressed) {
        // Remembered even when the control is not interactable; drag and click check that again at
        // their own time.
        pressed_ = handler;
        if (handler && handler->IsInteractable()) {
            runtime.Guard(handler, "OnPointerDown", [&] { handler->OnPointerDown(pointer.position); });
        }
    } else if (pointer.held) {
        // Drags go to the control that took the press, even after the pointer has left it.
        if (Selectable* dragging = pressed_.Get(); dragging && dragging->IsInteractable()) {
            runtime.Guard(dragging, "OnDrag", [&] { dragging->OnDrag(pointer.position); });
        }
    }
    if (pointer.released) {
        Selectable* pressedOne = pressed_.Get();
        // Cleared before the click, so the handler already sees no press. Pressing A and releasing
        // over B clicks neither.
        pressed_ = nullptr;
        // Looked up again: the press handler may have changed the tree.
        if (pressedOne && pressedOne == HandlerOf(Raycast(pointer.position)) && pressedOne->IsInteractable()) {
            runtime.Guard(pressedOne, "OnPointerClick", [&] { pressedOne->OnPointerClick(); });
        }
    }
    UpdateSelectableStates();
}

void UiSystem::AfterSequences(float /*deltaTime*/) {
    const detail::LayoutPass pass;
    SortCanvases(orderedScratch_);
    for (Canvas* canvas : orderedScratch_) SyncNode(canvas->gameObject());
}

void UiSystem::UpdateSelectableStates() {
    const Selectable* hovered = hovered_.Get();
    const Selectable* pressed = pressed_.Get();
    // Nothing here enables or disables a control, so the list holds still while it is walked.
    for (Selectable* selectable : selectables_) {
        // Disabled wins over the rest. A pressed control the pointer has slid off shows Normal,
        // and while a press lasts no other control is highlighted.
        Selectable::State state = Selectable::State::Normal;
        if (!selectable->IsInteractable()) {
            state = Selectable::State::Disabled;
        } else if (pressed == selectable && hovered == selectable && pointerHeld_) {
            state = Selectable::State::Pressed;
        } else if (hovered == selectable && !pressed) {
            state = Selectable::State::Highlighted;
        }
        selectable->SetState(state);
    }
}

void UiSystem::DrawCanvases(Renderer& renderer) {
    // Repeated here because interactability may have changed since BeginFrame.
    UpdateSelectableStates();
    const PixelSize output = renderer.outputSize();
    const float sx = static_cast<float>(output.width) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(output.height) / static_cast<float>(Screen::height());
    const float screenHeight = static_cast<float>(Screen::height());
    const detail::LayoutPass pass;
    SortCanvases(orderedScratch_);
    for (Canvas* canvas : orderedScratch_) {
        const Rect viewport = canvas->pixelRect();
        const float scale = canvas->scaleFactor();
        CanvasDrawContext context;
        context.canvas = canvas;
        context.view.scaleX = scale * sx;
        context.view.scaleY = scale * sy;
        // The viewport's centre in output pixels, with y flipped to run down from the top. With a
        // 1600x900 screen, an 800x450 output and a viewport at (0, 100) sized 1600x200, this gives
        // (400, 350).
        context.view.origin = {(viewport.x + viewport.width * 0.5f) * sx,
                               (screenHeight - viewport.y - viewport.height * 0.5f) * sy};
        context.view.clip = RenderView::ScreenToOutput(viewport, output);
        if (context.view.clip.width <= 0 || context.view.clip.height <= 0) continue;
        context.canvasBasis = detail::Basis::Of(canvas->transform());
        renderer.SetClipRect(&context.view.clip);
        CanvasGroup::State above;
        if (Transform* parent = canvas->transform().parent()) above = CanvasGroup::Resolve(parent->gameObject());
        DrawNode(canvas->gameObject(), context, above, renderer);
    }
    renderer.SetClipRect(nullptr);
}

}  // namespace engine
