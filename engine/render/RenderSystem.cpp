/*
 * Draws the tracked drawables for each tracked camera and finishes the frame. Render clears the
 * target and walks the ordered passes; DrawWorld, registered as one of them on the first Render,
 * sorts the drawables once and replays that order through a RenderView per camera. EndFrame then
 * answers the queued screenshots before it presents, because SavePng covers only what was drawn
 * since the last Present. The renderer, cameras and drawables are held as raw pointers, so each
 * has to be taken out before it is destroyed.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

int RenderSystem::AddPass(int order, Pass pass) {
    const int id = nextPassId_++;
    PassEntry entry{order, id, std::move(pass)};
    // upper_bound finds the place after entries of equal order: with orders 0, 100, 200 present,
    // another 100 goes in before the 200.
    auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                               [](int value, const PassEntry& existing) { return value < existing.order; });
    passes_.insert(at, std::move(entry));
    return id;
}

void RenderSystem::RemovePass(int id) {
    std::erase_if(passes_, [id](const PassEntry& entry) { return entry.id == id; });
}

void RenderSystem::RequestCapture(std::string file, CaptureDone done) {
    captures_.push_back({std::move(file), std::move(done)});
}

void RenderSystem::AddCamera(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) != cameras_.end()) return;
    // Sorting by serial puts a camera that is enabled again back in its creation place: 5 returns
    // between 3 and 7.
    auto at = std::upper_bound(cameras_.begin(), cameras_.end(), camera.serial(),
                               [](std::uint64_t serial, const Camera* other) { return serial < other->serial(); });
    cameras_.insert(at, &camera);
}

void RenderSystem::RemoveCamera(Camera& camera) { std::erase(cameras_, &camera); }

void RenderSystem::AddDrawable(Drawable& drawable) {
    if (std::find(drawables_.begin(), drawables_.end(), &drawable) == drawables_.end()) drawables_.push_back(&drawable);
}

void RenderSystem::RemoveDrawable(Drawable& drawable) {
    std::erase(drawables_, &drawable);
    // DrawWorld may be walking sorted_ at this moment, so the pointer has to leave that list too,
    // not just drawables_.
    std::erase(sorted_, &drawable);
}

void RenderSystem::Render() {
    if (!renderer_) return;
    if (!worldPassAdded_) {
        worldPassAdded_ = true;
        AddPass(kWorldPass, [this](Renderer& renderer) { DrawWorld(renderer); });
    }
    renderer_->SetClipRect(nullptr);
    renderer_->Clear(Color::Black());
    // A pass may add or remove passes; walk by id so the change applies from the next frame.
    passIds_.clear();
    for (const PassEntry& entry : passes_) passIds_.push_back(entry.id);
    for (std::size_t i = 0; i < passIds_.size(); ++i) {
        const int id = passIds_[i];
        // Looked up afresh each time, since an earlier pass may have changed passes_; an id that
        // was removed meanwhile is skipped.
        auto found =
            std::find_if(passes_.begin(), passes_.end(), [id](const PassEntry& entry) { return entry.id == id; });
        if (found == passes_.end()) continue;
        // A copy, so a pass that removes itself does not destroy the function while it runs.
        Pass pass = found->pass;
        Runtime::Current().Guard(nullptr, "a draw pass", [&] { pass(*renderer_); });
        // Lifts whatever clip the pass left behind, so the next one starts with the whole target.
        renderer_->SetClipRect(nullptr);
    }
}

void RenderSystem::Redraw() {
    if (!renderer_) return;
    // Queued screenshots stay in captures_ and wait for the next EndFrame.
    Render();
    renderer_->Present();
}

void RenderSystem::DrawWorld(Renderer& renderer) {
    const PixelSize output = renderer.outputSize();
    // By depth, cameras of equal depth in creation order. An insertion sort keeps that order without
    // the scratch buffer std::stable_sort would allocate; there are only a few cameras.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    for (std::size_t i = 1; i < cameraOrder_.size(); ++i) {
        Camera* camera = cameraOrder_[i];
        std::size_t at = i;
        // The strict comparison stops at an equal depth, so depths 1, 0, 1 become 0, 1, 1 with the
        // two 1s in their former order.
        for (; at > 0 && camera->depth < cameraOrder_[at - 1]->depth; --at) cameraOrder_[at] = cameraOrder_[at - 1];
        cameraOrder_[at] = camera;
    }

    keyed_.clear();
    for (Drawable* drawable : drawables_) {
        keyed_.push_back({drawable->sortingOrder, drawable->transform().position().z, drawable->serial(), drawable});
    }
    std::sort(keyed_.begin(), keyed_.end(), [](const Keyed& a, const Keyed& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.z != b.z) return a.z > b.z;  // farther from a camera looking along +z draws first
        // The serial settles ties, so the result is repeatable although std::sort is not stable.
        return a.serial < b.serial;
    });
    sorted_.clear();
    for (const Keyed& entry : keyed_) sorted_.push_back(entry.drawable);

    for (Camera* camera : cameraOrder_) {
        const RenderView view = RenderView::ForCamera(*camera, output);
        if (view.clip.width <= 0 || view.clip.height <= 0) continue;
        renderer.SetClipRect(&view.clip);
        // Fills only this camera's clip; with other clear flags the picture of lower-depth cameras
        // stays visible underneath.
        if (camera->clearFlags == Camera::ClearFlags::SolidColor) renderer.FillRect(view.clip, camera->backgroundColor);
        // A drawable may disable others while drawing; those leave sorted_ at once.
        for (std::size_t i = 0; i < sorted_.size(); ++i) {
            Drawable* drawable = sorted_[i];
            Runtime::Current().Guard(drawable, "Draw", [&] { drawable->Draw(view, renderer); });
        }
    }
}

void RenderSystem::EndFrame() {
    // Taken out first: a callback may ask for the next screenshot.
    std::vector<CaptureEntry> captures = std::move(captures_);
    // A moved-from vector has an unspecified state, so it is emptied explicitly before callbacks
    // can add to it.
    captures_.clear();
    if (!renderer_) {
        // Requests are answered with a failure instead of being kept until a renderer appears.
        for (const CaptureEntry& capture : captures) {
            Log::Warning("[Render] no screenshot " + Printable(capture.file) + ": nothing is drawing (no renderer)");
            if (capture.done) capture.done(false, "nothing is drawing (no renderer)");
        }
        return;
    }
    for (const CaptureEntry& capture : captures) {
        std::string error;
        const bool saved = renderer_->SavePng(capture.file, error);
        if (saved) {
            Log::Info("[Render] screenshot saved to " + Printable(capture.file));
        } else {
            Log::Error("[Render] screenshot " + Printable(capture.file) + " failed: " + Printable(error));
        }
        if (capture.done) capture.done(saved, error);
    }
    renderer_->Present();
}

}  // namespace engine
