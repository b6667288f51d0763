#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A call wired in scene data: `{"target": {"ref": "<id>", "component": "SaveDifficulty"},
/// "call": "pushButton", "arg": 1}`. Without "component" the target is the object itself, whose only
/// call is "SetActive" (bool). The call and its argument type are checked when the scene loads.
struct PersistentCall {
    Ref<GameObject> object;
    Ref<Component> component;
    std::string call;
    Json arg;
    const CallInfo* info = nullptr;

    /// Runs the call inside the exception boundary; a target that is gone logs a warning.
    void Invoke() const;
};

template <>
struct FieldCodec<PersistentCall> {
    static void Read(const Json& value, PersistentCall& out, LoadContext& context);
    static Json Write(const PersistentCall& value);
};

/// Calls wired in the scene plus listeners added by code, run in that order.
class Event {
public:
    std::vector<PersistentCall> persistent;

    int AddListener(std::function<void()> listener);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;

private:
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

template <>
struct FieldCodec<Event> {
    static void Read(const Json& value, Event& out, LoadContext& context) {
        FieldCodec<std::vector<PersistentCall>>::Read(value, out.persistent, context);
    }
    static Json Write(const Event& value) { return FieldCodec<std::vector<PersistentCall>>::Write(value.persistent); }
};

}  // namespace engine
