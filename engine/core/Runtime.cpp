#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace engine {
namespace {

Runtime* gCurrent = nullptr;

// A frame waits this much less than asked, so that frame times summed in floating point still reach a
// wait that is a whole number of frames long.
constexpr double kWaitEpsilon = 1.0e-5;

// Start passes run again when a `Start` creates components; this bounds a runaway chain.
constexpr int kMaxStartRounds = 64;

std::filesystem::path FindAssetRoot() {
    if (const char* fromEnv = std::getenv("EARFLIP_ASSETS"); fromEnv && *fromEnv) return fromEnv;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const auto& candidate : {exe.parent_path() / "assets", exe.parent_path() / "../share/earflip/assets"}) {
            if (std::filesystem::is_directory(candidate / "Scenes", ec)) return candidate;
        }
    }
    return EARFLIP_SOURCE_ASSETS;
}

void Erase(std::vector<Component*>& list, Component* component, bool& dirty) {
    for (Component*& entry : list) {
        if (entry == component) {
            entry = nullptr;
            dirty = true;
        }
    }
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : assetRoot_(options.assetRoot.empty() ? FindAssetRoot() : options.assetRoot),
      activeScene_(std::make_unique<Scene>("Untitled", "")),
      carriedScene_(std::make_unique<Scene>("DontDestroyOnLoad", "")),
      startedAt_(std::chrono::steady_clock::now()),
      random_(options.seed != 0 ? options.seed : static_cast<std::uint32_t>(startedAt_.time_since_epoch().count())) {
    activeScene_->live_ = true;
    carriedScene_->live_ = true;
    previous_ = gCurrent;
    gCurrent = this;
    pendingStart_.reserve(256);
    startingNow_.reserve(256);
    updaters_.reserve(512);
    lateUpdaters_.reserve(64);
    sequences_.reserve(256);
    hookOrder_.reserve(32);
    pendingDestroy_.reserve(128);
    destroyingNow_.reserve(128);
    delayedDestroy_.reserve(128);
    graveyard_.reserve(128);
}

Runtime::~Runtime() {
    UnloadScene(*activeScene_);
    UnloadScene(*carriedScene_);
    for (auto handle : sequences_) {
        if (handle) handle.destroy();
    }
    sequences_.clear();
    systems_.clear();
    gCurrent = previous_;
}

Runtime& Runtime::Current() {
    assert(gCurrent && "no engine runtime is running");
    return *gCurrent;
}

Runtime* Runtime::TryCurrent() { return gCurrent; }

std::filesystem::path Runtime::AssetPath(std::string_view relative) const { return assetRoot_ / relative; }

float Runtime::realtimeSinceStartup() const {
    return std::chrono::duration<float>(std::chrono::steady_clock::now() - startedAt_).count();
}

void Runtime::ReportException(const Component* component, std::string_view what, std::string_view message) {
    std::string line = "[Engine] ";
    if (component) line += component->Describe() + ": ";
    line += std::string(what) + " ended by an exception: " + std::string(message);
    Log::Error(line);
}

// ---- frame ----

void Runtime::RunFrame(float deltaTime) {
    unscaledDeltaTime_ = deltaTime < 0.0f ? 0.0f : deltaTime;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    ++frameCount_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDeltaTime_;

    RunSystems([this](System& system) { system.BeginFrame(unscaledDeltaTime_); });
    RunSystems([this](System& system) { system.FixedUpdate(deltaTime_); });
    ++passSerial_;
    RunStartPass();
    ++passSerial_;
    RunUpdatePass(false);
    ++passSerial_;
    RunSequencePass(false);
    RunSystems([this](System& system) { system.AfterSequences(deltaTime_); });
    ++passSerial_;
    RunUpdatePass(true);
    RunSystems([](System& system) { system.Render(); });
    ++passSerial_;
    RunSequencePass(true);
    RunSystems([](System& system) { system.EndFrame(); });
    ++passSerial_;
    ProcessDestroys();
    ProcessSceneLoad();
}

template <class Hook>
void Runtime::RunSystems(Hook&& hook) {
    if (systemsChanged_ || hookOrder_.size() != systems_.size()) {
        hookOrder_.clear();
        for (const auto& system : systems_) hookOrder_.push_back(system.get());
        systemsChanged_ = false;
    }
    for (System* system : hookOrder_) hook(*system);
}

void Runtime::RunStartPass() {
    for (int round = 0; round < kMaxStartRounds && !pendingStart_.empty(); ++round) {
        std::swap(pendingStart_, startingNow_);
        for (std::size_t i = 0; i < startingNow_.size(); ++i) {
            Component* component = startingNow_[i];
            if (!component) continue;
            startingNow_[i] = nullptr;
            component->pendingStart_ = false;
            if (component->started_ || !component->isActiveAndEnabled()) continue;
            component->started_ = true;
            Guard(component, "Start", [component] { component->Start(); });
            if (component->isActiveAndEnabled() && component->enableCalled_) Register(*component);
        }
        startingNow_.clear();
    }
}

void Runtime::RunUpdatePass(bool late) {
    std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
    bool& dirty = late ? lateUpdatersDirty_ : updatersDirty_;
    // Components registered during the pass wait for the next frame.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = list[i];
        if (!component) continue;
        if (late) {
            Guard(component, "LateUpdate", [component] { component->LateUpdate(); });
        } else {
            Guard(component, "Update", [component] { component->Update(); });
        }
    }
    CompactNulls(list, dirty);
}

void Runtime::CompactNulls(std::vector<Component*>& list, bool& dirty) {
    if (!dirty) return;
    std::erase(list, nullptr);
    dirty = false;
}

void Runtime::Register(Component& component) {
    if (component.callbacks_ & detail::kHasUpdate) updaters_.push_back(&component);
    if (component.callbacks_ & detail::kHasLateUpdate) lateUpdaters_.push_back(&component);
}

void Runtime::RemoveFromLists(Component& component) {
    Erase(updaters_, &component, updatersDirty_);
    Erase(lateUpdaters_, &component, lateUpdatersDirty_);
    if (component.pendingStart_) {
        bool unused = false;
        Erase(pendingStart_, &component, unused);
        Erase(startingNow_, &component, unused);
        component.pendingStart_ = false;
    }
}

// ---- lifecycle ----

void Runtime::OnComponentAdded(Component& component) {
    GameObject& object = component.gameObject();
    if (!object.scene_ || !object.scene_->live_ || !object.activeInHierarchy()) return;
    Wake(component);
}

void Runtime::Wake(Component& component) {
    if (component.IsBeingDestroyed()) return;
    if (!component.awoken_) {
        component.awoken_ = true;
        Guard(&component, "Awake", [&component] { component.Awake(); });
        // Awake may have hidden or destroyed its own object.
        if (!component.gameObject().activeInHierarchy() || component.IsBeingDestroyed()) return;
    }
    if (!component.enabled_ || component.enableCalled_) return;
    component.enableCalled_ = true;
    Guard(&component, "OnEnable", [&component] { component.OnEnable(); });
    if (!component.enableCalled_) return;  // OnEnable switched it off again
    if (!component.started_) {
        if (!component.pendingStart_) {
            component.pendingStart_ = true;
            pendingStart_.push_back(&component);
        }
    } else {
        Register(component);
    }
}

void Runtime::Sleep(Component& component, bool stopSequences) {
    if (stopSequences) StopAllSequences(component);
    if (!component.enableCalled_) {
        RemoveFromLists(component);
        return;
    }
    component.enableCalled_ = false;
    RemoveFromLists(component);
    Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
}

void Runtime::OnComponentEnabledChanged(Component& component) {
    GameObject& object = component.gameObject();
    if (!object.scene_ || !object.scene_->live_ || !object.activeInHierarchy()) return;
    if (component.enabled_) {
        Wake(component);
    } else {
        Sleep(component, false);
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
            if (!object.activeInHierarchy()) return;
            Wake(component);
        } else {
            Sleep(component, true);
        }
    }
    std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children) {
        GameObject& childObject = child->gameObject();
        if (childObject.transform_->parent_ != object.transform_) continue;
        VisitActivation(childObject, active, false);
    }
}

void Runtime::WakeTree(GameObject& object) {
    if (!object.activeInHierarchy() || object.IsBeingDestroyed()) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy()) return;
        Wake(*object.components_[i]);
    }
    std::vector<Transform*> children = object.transform_->children_;
    for (Transform* child : children) WakeTree(child->gameObject());
}

// ---- scenes ----

bool Runtime::LoadSceneNow(const std::string& path) {
    if (!sceneLoader_) {
        Log::Error("[Scene] cannot load '" + path + "': no scene loader is installed");
        return false;
    }
    std::string error;
    std::unique_ptr<Scene> staged = sceneLoader_(path, error);
    if (!staged) {
        Log::Error("[Scene] scene change to '" + path + "' refused: " + error + " (staying in '" +
                   activeScene_->name() + "')");
        return false;
    }
    ActivateScene(std::move(staged));
    return true;
}

void Runtime::ActivateScene(std::unique_ptr<Scene> staged) {
    UnloadScene(*activeScene_);
    activeScene_ = std::move(staged);
    activeScene_->live_ = true;
    std::vector<GameObject*> roots = activeScene_->GetRootGameObjects();
    for (GameObject* root : roots) WakeTree(*root);
}

std::vector<GameObject*> Runtime::MergeInto(Scene& target, std::unique_ptr<Scene> staged, Transform* parent) {
    std::vector<GameObject*> roots = staged->GetRootGameObjects();
    for (auto& object : staged->objects_) {
        object->scene_ = &target;
        target.objects_.push_back(std::move(object));
    }
    staged->objects_.clear();
    if (parent) {
        for (GameObject* root : roots) root->transform().SetParent(parent, true);
    }
    if (target.live_) {
        for (GameObject* root : roots) WakeTree(*root);
    }
    return roots;
}

void Runtime::UnloadScene(Scene& scene) {
    // Everything in the scene goes, with its callbacks, as if destroyed at the end of a frame.
    std::vector<GameObject*> roots = scene.GetRootGameObjects();
    for (GameObject* root : roots) MarkForDestroy(*root);
    for (GameObject* root : roots) DestroyNow(*root);
    graveyard_.clear();
}

void Runtime::ProcessSceneLoad() {
    if (pendingScenePath_.empty()) return;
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
        for (Transform* child : current->transform_->children_) stack.push_back(&child->gameObject());
    }
    auto& source = from->objects_;
    for (GameObject* moving : subtree) {
        auto at = std::find_if(source.begin(), source.end(), [moving](const auto& p) { return p.get() == moving; });
        if (at == source.end()) continue;
        moving->scene_ = carriedScene_.get();
        carriedScene_->objects_.push_back(std::move(*at));
        source.erase(at);
    }
}

// ---- destruction ----

void Runtime::MarkForDestroy(GameObject& object) {
    if (object.beingDestroyed_) return;
    object.beingDestroyed_ = true;
    for (auto& component : object.components_) {
        component->beingDestroyed_ = true;
        StopAllSequences(*component);
        RemoveFromLists(*component);
    }
    for (Transform* child : object.transform_->children_) MarkForDestroy(child->gameObject());
}

void Runtime::Destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<Object>(&object), time_ + delay});
        return;
    }
    if (object.beingDestroyed_) return;
    MarkForDestroy(object);
    pendingDestroy_.push_back(Ref<Object>(&object));
}

void Runtime::Destroy(Component& component, float delay) {
    if (dynamic_cast<Transform*>(&component)) {
        Log::Error("[Engine] a Transform cannot be destroyed on its own; destroy its GameObject ('" +
                   component.gameObject().name() + "') instead");
        return;
    }
    if (delay > 0.0f) {
        delayedDestroy_.push_back({Ref<Object>(&component), time_ + delay});
        return;
    }
    if (component.beingDestroyed_) return;
    component.beingDestroyed_ = true;
    StopAllSequences(component);
    RemoveFromLists(component);
    pendingDestroy_.push_back(Ref<Object>(&component));
}

void Runtime::ProcessDestroys() {
    if (!delayedDestroy_.empty()) {
        const std::size_t count = delayedDestroy_.size();
        for (std::size_t i = 0; i < count; ++i) {
            DelayedDestroy& entry = delayedDestroy_[i];
            if (entry.when > time_ + kWaitEpsilon) continue;
            Object* target = entry.target.Get();
            entry.target.Reset();
            if (auto* object = dynamic_cast<GameObject*>(target)) Destroy(*object);
            if (auto* component = dynamic_cast<Component*>(target)) Destroy(*component);
        }
        std::erase_if(delayedDestroy_, [](const DelayedDestroy& entry) { return !entry.target; });
    }
    // OnDestroy may destroy further objects; they go in the same pass.
    for (int round = 0; round < kMaxStartRounds && !pendingDestroy_.empty(); ++round) {
        std::swap(pendingDestroy_, destroyingNow_);
        for (Ref<Object>& entry : destroyingNow_) {
            Object* target = entry.Get();
            if (!target) continue;
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyNow(*component);
            }
        }
        destroyingNow_.clear();
        graveyard_.clear();
    }
}

void Runtime::DestroyNow(Component& component) {
    if (component.enableCalled_) {
        component.enableCalled_ = false;
        Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
    }
    if (component.awoken_) Guard(&component, "OnDestroy", [&component] { component.OnDestroy(); });
    StopAllSequences(component);  // a sequence started from OnDisable/OnDestroy dies with it
    RemoveFromLists(component);
    auto& list = component.gameObject_->components_;
    auto at = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &component; });
    if (at != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*at);
        list.erase(at);
    }
}

void Runtime::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* current = stack.back();
        stack.pop_back();
        subtree.push_back(current);
        for (Transform* child : current->transform_->children_) stack.push_back(&child->gameObject());
    }
    for (GameObject* object : subtree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.enableCalled_) {
                component.enableCalled_ = false;
                Guard(&component, "OnDisable", [&component] { component.OnDisable(); });
            }
        }
    }
    for (GameObject* object : subtree) {
        for (std::size_t i = 0; i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.awoken_) Guard(&component, "OnDestroy", [&component] { component.OnDestroy(); });
            StopAllSequences(component);
            RemoveFromLists(component);
        }
    }
    root.transform_->DetachFromParent();
    for (GameObject* object : subtree) {
        auto& source = object->scene_->objects_;
        auto at = std::find_if(source.begin(), source.end(), [object](const auto& p) { return p.get() == object; });
        if (at == source.end()) continue;
        graveyard_.push_back(std::move(*at));
        source.erase(at);
    }
}

// ---- sequences ----

SequenceHandle Runtime::StartSequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (owner.IsBeingDestroyed() || !owner.gameObject().activeInHierarchy()) {
        Log::Error("[Sequence] " + owner.Describe() +
                   ": cannot start a sequence on an inactive or destroyed object; activate it first");
        return {};
    }
    detail::SequenceCoroutine handle = sequence.Release();
    detail::SequencePromise& promise = handle.promise();
    promise.owner = &owner;
    promise.id = nextSequenceId_++;
    const std::uint64_t id = promise.id;
    sequences_.push_back(handle);
    ResumeSequence(sequences_.size() - 1);
    return SequenceHandle{id};
}

void Runtime::ResumeSequence(std::size_t index) {
    detail::SequenceCoroutine handle = sequences_[index];
    detail::SequencePromise& promise = handle.promise();
    promise.wait = {};
    if (!promise.stopped) {
        promise.running = true;
        handle.resume();
        promise.running = false;
    }
    if (promise.error) {
        std::exception_ptr error = std::exchange(promise.error, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ReportException(promise.owner, "a sequence step", e.what());
        } catch (...) {
            ReportException(promise.owner, "a sequence step", "unknown exception");
        }
    }
    if (handle.done() || promise.stopped) {
        const bool finished = handle.done() && !promise.stopped;
        const std::uint64_t id = promise.id;
        // The vector may have grown during the step; find the entry again by value.
        for (auto& entry : sequences_) {
            if (entry == handle) {
                entry = {};
                break;
            }
        }
        handle.destroy();
        sequencesDirty_ = true;
        // A sequence that waits for this one goes on in the same frame, as if the call had returned.
        if (finished) ResumeWaitersOf(id);
    }
}

void Runtime::ResumeWaitersOf(std::uint64_t id) {
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        detail::SequenceCoroutine waiter = sequences_[i];
        if (!waiter) continue;
        const detail::SequencePromise& promise = waiter.promise();
        if (promise.running || promise.wait.kind != detail::WaitKind::Sequence || promise.wait.awaited != id) continue;
        ResumeSequence(i);
    }
}

bool Runtime::IsWaitOver(const detail::WaitState& wait, bool endOfFrame, std::uint64_t passSerial) const {
    using detail::WaitKind;
    if (endOfFrame) return wait.kind == WaitKind::EndOfFrame && wait.serial < passSerial;
    if (wait.frame >= frameCount_) return false;
    switch (wait.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return time_ + kWaitEpsilon >= wait.until;
        case WaitKind::Until: return !wait.predicate || wait.predicate();
        case WaitKind::Sequence: return !IsSequenceRunning(wait.awaited);
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void Runtime::RunSequencePass(bool endOfFrame) {
    const std::uint64_t serial = passSerial_;
    // Sequences started during the pass have already run their first step.
    const std::size_t count = sequences_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::SequenceCoroutine handle = sequences_[i];
        if (!handle) continue;
        detail::SequencePromise& promise = handle.promise();
        if (promise.running) continue;
        bool over = false;
        try {
            over = IsWaitOver(promise.wait, endOfFrame, serial);
        } catch (const std::exception& e) {
            // A condition that throws can never be met: the sequence ends here.
            ReportException(promise.owner, "a sequence condition", e.what());
            promise.stopped = true;
            over = true;
        }
        if (over) ResumeSequence(i);
    }
    CompactSequences();
}

void Runtime::CompactSequences() {
    if (!sequencesDirty_) return;
    std::erase(sequences_, detail::SequenceCoroutine{});
    sequencesDirty_ = false;
}

void Runtime::StopSequence(Component& owner, SequenceHandle which) {
    for (auto& entry : sequences_) {
        if (!entry) continue;
        detail::SequencePromise& promise = entry.promise();
        if (promise.id != which.id || promise.owner != &owner) continue;
        if (promise.running) {
            promise.stopped = true;  // destroyed once its current step yields
        } else {
            entry.destroy();
            entry = {};
            sequencesDirty_ = true;
        }
        return;
    }
}

void Runtime::StopAllSequences(Component& owner) {
    for (auto& entry : sequences_) {
        if (!entry) continue;
        detail::SequencePromise& promise = entry.promise();
        if (promise.owner != &owner) continue;
        if (promise.running) {
            promise.stopped = true;
        } else {
            entry.destroy();
            entry = {};
            sequencesDirty_ = true;
        }
    }
}

bool Runtime::IsSequenceRunning(std::uint64_t id) const {
    if (id == 0) return false;
    for (const auto& entry : sequences_) {
        if (entry && entry.promise().id == id && !entry.promise().stopped) return true;
    }
    return false;
}

std::size_t Runtime::RunningSequenceCount() const {
    std::size_t count = 0;
    for (const auto& entry : sequences_) {
        if (entry && !entry.promise().stopped) ++count;
    }
    return count;
}

namespace detail {

std::uint64_t CurrentPassSerial() { return Runtime::Current().passSerial(); }
std::int64_t CurrentFrame() { return Runtime::Current().frameCount(); }
double CurrentSequenceTime() { return Runtime::Current().time(); }
bool IsSequenceRunning(std::uint64_t id) { return Runtime::Current().IsSequenceRunning(id); }
SequenceHandle StartChildSequence(Component& owner, Sequence&& child) {
    return Runtime::Current().StartSequence(owner, std::move(child));
}

}  // namespace detail
}  // namespace engine
