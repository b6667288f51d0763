/*
 * Runs the engine frame by frame and keeps one runtime reachable as the current one. RunFrame
 * moves the clocks on, then mixes system hooks with lifecycle and sequence passes, and ends with
 * destruction and the queued scene load. A scene change takes a finished staged scene, unloads the
 * old one and wakes the new tree. Activation changes walk the hierarchy and tell the lifecycle
 * lists which components wake or sleep; objects in a scene that is not live stay asleep until it
 * is. A hold replaces the normal frame with one whose passes are narrowed to the held object.
 */
#include "engine/core/Runtime.h"

#include "engine/core/AssetFolder.h"
#include "engine/core/Log.h"
#include "engine/core/Printable.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

Runtime* gCurrent = nullptr;

}  // namespace

std::filesystem::path Runtime::DefaultAssetRoot() { return FindAssetFolder(ProcessAssetLookup()).root; }

// startedAt_ is declared before random_ and so is set first, which lets a seed of 0 fall back to
// its clock count.
Runtime::Runtime(RuntimeOptions options)
    : assetRoot_(options.assetRoot.empty() ? DefaultAssetRoot() : options.assetRoot),
      activeScene_(std::make_unique<Scene>("Untitled", "")),
      carriedScene_(std::make_unique<Scene>("DontDestroyOnLoad", "")),
      startedAt_(std::chrono::steady_clock::now()),
      random_(options.seed != 0 ? options.seed : static_cast<std::uint32_t>(startedAt_.time_since_epoch().count())) {
    activeScene_->live_ = true;
    carriedScene_->live_ = true;
    // Runtimes nest: a second one takes over as current and its destructor hands back to the one
    // saved here, so they must be destroyed in reverse order of creation.
    previous_ = gCurrent;
    gCurrent = this;
    hookOrder_.reserve(32);
    systemLookups_.reserve(32);
}

Runtime::~Runtime() {
    // The scenes go first, while the systems, the sequences and gCurrent still stand, because the
    // objects' last callbacks may reach for them.
    UnloadScene(*activeScene_);
    UnloadScene(*carriedScene_);
    sequences_.Clear();
    // A system's destructor may still look another up: it is then searched for afresh, never remembered.
    tearingDown_ = true;
    // The lookups hold raw pointers to the systems, so they are dropped before the systems are.
    systemLookups_.clear();
    systems_.clear();
    gCurrent = previous_;
}

Runtime& Runtime::Current() {
    assert(gCurrent && "no engine runtime is running");
    return *gCurrent;
}

Runtime* Runtime::TryCurrent() { return gCurrent; }

std::filesystem::path Runtime::AssetPath(std::string_view relative) const { return assetRoot_ / relative; }

// Reads the steady clock directly, so it goes on during a hold or at a time scale of 0, and also
// within a frame.
float Runtime::realtimeSinceStartup() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Runtime::ReportException(const Component* component, std::string_view what, std::string_view message) {
    std::string line = "[Engine] ";
    if (component) line += component->Label() + ": ";
    line += std::string(what) + " ended by an exception: " + std::string(message);
    if (component) {
        // A step that fails every frame (a label reading a store it cannot decode, say) would otherwise
        // fill the log with one line a frame and hide everything else in it.
        const std::size_t failure = std::hash<std::string>{}(line) | 1u;
        // A failure is known by the hash of its full line, forced odd so that it is never 0. The
        // first one logs the line, the second logs the notice that it repeats, and later ones log
        // nothing until a different line starts this over.
        if (failure == component->lastFailure_) {
            if (component->repeatNoted_) return;
            component->repeatNoted_ = true;
            Log::Error("[Engine] " + component->Label() + ": " + std::string(what) +
                       " ended by the same exception again; it is not logged again until it fails differently");
            return;
        }
        component->lastFailure_ = failure;
        component->repeatNoted_ = false;
    }
    Log::Error(line);
}

void Runtime::RunFrame(float deltaTime) {
    // When the focus object is gone its Ref tests false; the hold ends here and this same call
    // goes on as a plain frame.
    if (holding_ && !holdFocus_) ReleaseHold();
    if (holding_) {
        RunHeldFrame();
        return;
    }
    // A negative step counts as 0, so no clock runs backwards. With a step of 0.02 and a time
    // scale of 0.5, time_ gains 0.01 and unscaledTime_ gains 0.02.
    unscaledDeltaTime_ = deltaTime < 0.0f ? 0.0f : deltaTime;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    ++frameCount_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;

    RunSystems([this](System& system) { system.BeginFrame(unscaledDeltaTime_); });
    RunSystems([](System& system) { system.InputComplete(); });
    RunSystems([this](System& system) { system.FixedUpdate(deltaTime_); });
    // Each lifecycle or sequence pass gets its own number, because frameCount_ and time_ are the
    // same for all passes of a frame and cannot tell them apart.
    ++passSerial_;
    lifecycle_.RunStartPass();
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Update);
    ++passSerial_;
    RunSequencePass(false);
    RunSystems([this](System& system) { system.AfterSequences(deltaTime_); });
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Late);
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Final);
    RunSystems([](System& system) { system.Render(); });
    ++passSerial_;
    RunSequencePass(true);
    RunSystems([](System& system) { system.EndFrame(); });
    ++passSerial_;
    // Removal waits until the passes are over; a scene loaded after it gets its first Start pass
    // in the next frame.
    destruction_.Process(time_);
    ProcessSceneLoad();
}

template <class Hook>
void Runtime::RunSystems(Hook&& hook) {
    // A hook may call GetSystem, which inserts into systems_, so the loop walks this separate
    // list, rebuilt only when a system was added.
    if (systemsChanged_ || hookOrder_.size() != systems_.size()) {
        hookOrder_.clear();
        for (const auto& system : systems_) hookOrder_.push_back(system.get());
        systemsChanged_ = false;
    }
    for (System* system : hookOrder_) hook(*system);
}

void Runtime::SettleSequences() {
    ++passSerial_;
    RunSequencePass(false);
}

void Runtime::RunSequencePass(bool endOfFrame) { sequences_.RunPass({frameCount_, time_, passSerial_}, endOfFrame); }

void Runtime::OnComponentAdded(Component& component) {
    GameObject& object = component.gameObject();
    // A component on an inactive object or in a staged scene is not woken here; VisitActivation or
    // WakeTree does it once the object becomes active or the scene goes live.
    if (!object.scene_ || !object.scene_->live_ || !object.activeInHierarchy()) return;
    lifecycle_.Wake(component);
}

void Runtime::OnComponentEnabledChanged(Component& component) {
    GameObject& object = component.gameObject();
    if (!object.scene_ || !object.scene_->live_ || !object.activeInHierarchy()) return;
    if (component.enabled_) {
        lifecycle_.Wake(component);
    } else {
        // False tells Sleep that the component itself was disabled; VisitActivation passes true
        // when its object goes inactive.
        lifecycle_.Sleep(component, false);
    }
}

void Runtime::OnHierarchyActiveChanged(GameObject& root, bool active) {
    if (!root.scene_ || !root.scene_->live_) return;
    VisitActivation(root, active, true);
}

void Runtime::VisitActivation(GameObject& object, bool active, bool isRoot) {
    if (!isRoot && !object.activeSelf_) return;  // its subtree keeps its own state
    if (object.IsBeingDestroyed()) return;
    // Callbacks may add components or change the hierarchy, so walk by index and over a copy.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& component = *object.components_[i];
        if (active) {
            // Waking a component may switch the object off again, and then the remaining
            // components and the children must not be woken.
            if (!object.activeInHierarchy()) return;
            lifecycle_.Wake(component);
        } else {
            lifecycle_.Sleep(component, true);
        }
    }
    std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children) {
        GameObject& childObject = child->gameObject();
        // An earlier callback may have moved this child under another parent, whose state it now
        // follows, so the outdated copy of the list must not decide for it.
        if (childObject.transform_->parent_ != object.transform_) continue;
        VisitActivation(childObject, active, false);
    }
}

// Wakes parents before their children. It does not look at live_, so callers must do so; an
// inactive object ends the walk for its whole subtree.
void Runtime::WakeTree(GameObject& object) {
    if (!object.activeInHierarchy() || object.IsBeingDestroyed()) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        lifecycle_.Wake(*object.components_[i]);
    }
    std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children) WakeTree(child->gameObject());
}

bool Runtime::LoadSceneNow(const std::string& path) {
    if (!sceneLoader_) {
        Log::Error("[Scene] cannot load '" + Printable(path) + "': no scene loader is installed");
        return false;
    }
    std::string error;
    // The loader finishes the new scene before the active one is touched, which is why a refusal
    // can simply return.
    std::unique_ptr<Scene> staged = sceneLoader_(path, error);
    if (!staged) {
        Log::Error("[Scene] scene change to '" + Printable(path) + "' refused: " + error + " (staying in '" +
                   activeScene_->name() + "')");
        return false;
    }
    ActivateScene(std::move(staged));
    return true;
}

void Runtime::Hold(GameObject& keepsRunning) {
    // Set before the early return, so holding again moves the focus without telling the systems a
    // second time.
    holdFocus_ = &keepsRunning;
    if (holding_) return;
    holding_ = true;
    Log::Info("[Engine] the game is held; only '" + keepsRunning.name() + "' goes on");
    NotifyHold(true);
}

void Runtime::ReleaseHold() {
    if (!holding_) return;
    holding_ = false;
    holdFocus_ = nullptr;
    Log::Info("[Engine] the game goes on");
    NotifyHold(false);
}

void Runtime::NotifyHold(bool held) {
    // Every system, also one created during a hook: the hold takes effect at once, mid-frame too.
    for (const auto& system : systems_) system->OnHoldChanged(held);
}

// As while the window is in the background, nothing of the game moves on: no clock, no physics step,
// no sequence, no tween. What the player needs to answer the pause still runs: input, the pointer on the
// UI, the held object's own callbacks, drawing, and a scene change it asks for.
void Runtime::RunHeldFrame() {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    // Taken once for the whole frame: if a callback releases the hold, the remaining passes stay
    // narrowed to this object and the next RunFrame is the first plain one.
    const GameObject* focus = holdFocus_.Get();
    RunSystems([](System& system) { system.BeginFrame(0.0f); });
    RunSystems([](System& system) { system.InputComplete(); });
    ++passSerial_;
    lifecycle_.RunStartPass(focus);
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Update, focus);
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Late, focus);
    ++passSerial_;
    lifecycle_.RunUpdatePass(detail::UpdatePass::Final, focus);
    RunSystems([](System& system) { system.Render(); });
    RunSystems([](System& system) { system.EndFrame(); });
    ++passSerial_;
    // time_ stands still during a hold, so a delayed Destroy comes no closer to its moment.
    destruction_.Process(time_);
    ProcessSceneLoad();
}

void Runtime::ActivateScene(std::unique_ptr<Scene> staged) {
    // A hold belongs to the scene that asked for it.
    ReleaseHold();
    // The old scene is torn down while it is still the active one, so its last callbacks see it
    // through activeScene().
    UnloadScene(*activeScene_);
    activeScene_ = std::move(staged);
    // Must precede the waking: OnComponentAdded ignores scenes that are not live, and would skip
    // components that callbacks add meanwhile.
    activeScene_->live_ = true;
    std::vector<GameObject*> roots = activeScene_->GetRootGameObjects();
    for (GameObject* root : roots) WakeTree(*root);
}

std::vector<GameObject*> Runtime::MergeInto(Scene& target, std::unique_ptr<Scene> staged, Transform* parent) {
    // Collected before the loop below empties the staged scene, which could not name its roots
    // afterwards.
    std::vector<GameObject*> roots = staged->GetRootGameObjects();
    for (auto& object : staged->objects_) {
        object->scene_ = &target;
        target.objects_.push_back(std::move(object));
    }
    // Only moved-from, null pointers are left in the list; the objects now belong to the target.
    staged->objects_.clear();
    if (parent) {
        for (GameObject* root : roots) root->transform().SetParent(parent, true);
    }
    // Waking comes after the reparenting, so callbacks see the final hierarchy and an inactive
    // parent keeps the roots asleep.
    if (target.live_) {
        for (GameObject* root : roots) WakeTree(*root);
    }
    return roots;
}

void Runtime::UnloadScene(Scene& scene) {
    // Everything in the scene goes, with its callbacks, as if destroyed at the end of a frame.
    destruction_.DestroyAtOnce(scene.GetRootGameObjects());
}

void Runtime::ProcessSceneLoad() {
    if (pendingScenePath_.empty()) return;
    // The request is cleared before the load, so a refused path is not tried again each frame and
    // a callback run by the load can queue another scene.
    std::string path = std::move(pendingScenePath_);
    pendingScenePath_.clear();
    LoadSceneNow(path);
}

void Runtime::DontDestroyOnLoad(GameObject& object) {
    if (object.transform_->parent_) {
        Log::Warning("[Scene] DontDestroyOnLoad only works for root objects; '" + object.name() +
                     "' is a child and stays with its scene");
        return;
    }
    Scene* from = object.scene_;
    if (from == carriedScene_.get()) return;
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&object};
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        subtree.push_back(current);
        // The stack takes the last child first: a root with children A and B is gathered as root,
        // B, A, and joins the carried scene in that order.
        for (Transform* child : current->transform_->children_) stack.push_back(&child->gameObject());
    }
    auto& source = from->objects_;
    for (GameObject* moving : subtree) {
        auto at = std::find_if(source.begin(), source.end(), [moving](const auto& p) { return p.get() == moving; });
        if (at == source.end()) continue;
        moving->scene_ = carriedScene_.get();
        carriedScene_->objects_.push_back(std::move(*at));
        // Ownership has already moved, so this erases an empty pointer; the object keeps its
        // address and its handle.
        source.erase(at);
    }
}

// The delay is measured against scaled time: at a time scale of 0.5, a delay of 2 lasts 4 unscaled
// seconds.
void Runtime::Destroy(GameObject& object, float delay) { destruction_.Destroy(object, delay, time_); }

void Runtime::Destroy(Component& component, float delay) { destruction_.Destroy(component, delay, time_); }

SequenceHandle Runtime::StartSequence(Component& owner, Sequence sequence) {
    return sequences_.Start(owner, std::move(sequence));
}

void Runtime::StopSequence(Component& owner, SequenceHandle handle) { sequences_.Stop(owner, handle); }

void Runtime::StopAllSequences(Component& owner) { sequences_.StopAll(owner); }

bool Runtime::IsSequenceRunning(std::uint64_t id) const { return sequences_.IsRunning(id); }

std::size_t Runtime::RunningSequenceCount() const { return sequences_.RunningCount(); }

void DestroyObjectsWithTag(std::string_view tag) {
    // Destroy defers the removal to the end of the frame, so the objects found stay valid while
    // the loop runs.
    for (GameObject* object : GameObject::FindGameObjectsWithTag(tag)) Destroy(*object);
}

}  // namespace engine
