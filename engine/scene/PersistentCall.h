#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/FieldsFwd.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct CallInfo;

/// A call wired in scene data: `{"target": {"ref": "<id>", "component": "SaveDifficulty"},
/// "call": "pushButton", "arg": 1}`. Without "component" the target is the object itself, whose only
/// call is "SetActive" (bool). The call and its argument type are checked when the scene loads.
struct PersistentCall {
    Ref<GameObject> object;
    Ref<Component> component;
    std::string call;
    /// The argument as the scene gave it (null for none); shared by the copies of this call.
    std::shared_ptr<const Json> arg;
    const CallInfo* info = nullptr;

    /// Runs the call inside the exception boundary; a target that is gone logs a warning.
    void Invoke() const;
    /// The argument, or null when there is none.
    const Json& Arg() const;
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
    /// A list of calls.
    static void Read(const Json& value, Event& out, LoadContext& context);
    static Json Write(const Event& value);
};

}  // namespace engine
