/*
 * Turns calls written in scene JSON into bound targets and runs them, alone or as part of an
 * event. Reading has two stages: the shape is checked and the name and argument are stored at
 * once, while a referenced target is looked up in a callback that ReadObjectRef defers until the
 * file's objects exist. That callback checks the call against the component registry and stores
 * what it found, so invoking needs no lookup by name. A set info marks a component call; without
 * it the object itself is the target.
 */
#include "engine/scene/PersistentCall.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Registry.h"

namespace engine {
namespace {

// An int call refuses 1.0, which parses as a floating-point number, while a float call takes both
// 1 and 1.5.
bool ArgMatches(CallArg kind, const Json& arg) {
    switch (kind) {
        case CallArg::None: return arg.is_null();
        case CallArg::Int: return arg.is_number_integer();
        case CallArg::Float: return arg.is_number();
        case CallArg::Bool: return arg.is_boolean();
        case CallArg::String: return arg.is_string();
    }
    return false;
}

const char* ArgName(CallArg kind) {
    switch (kind) {
        case CallArg::None: return "no argument";
        case CallArg::Int: return "an int argument";
        case CallArg::Float: return "a float argument";
        case CallArg::Bool: return "a bool argument";
        case CallArg::String: return "a string argument";
    }
    return "?";
}

}  // namespace

void FieldCodec<PersistentCall>::Read(const Json& value, PersistentCall& out, LoadContext& context) {
    if (!value.is_object() || !value.contains("target") || !value.contains("call") || !value["call"].is_string()) {
        return context.Error("a call is {\"target\": {\"ref\": ...}, \"call\": \"<name>\", \"arg\": ...}");
    }
    // Keys are checked before out is touched, so a misspelt one leaves the record as it was.
    for (const auto& [name, item] : value.items()) {
        (void)item;
        if (name != "target" && name != "call" && name != "arg")
            return context.Error("unknown key '" + name + "' in a call");
    }
    out.call = value["call"].get<std::string>();
    out.arg = std::make_shared<const Json>(value.contains("arg") ? value["arg"] : Json(nullptr));
    const Json& target = value["target"];
    std::string componentName;
    if (target.is_object() && target.contains("component") && target["component"].is_string()) {
        componentName = target["component"].get<std::string>();
    }
    // The deferred callback outlives this function and keeps the address of out, so the record
    // must stay alive and in place until ResolveDeferred has run.
    PersistentCall* call = &out;
    detail::ReadObjectRef(target, context, [call, componentName](GameObject* object, LoadContext& ctx) {
        if (!object) return ctx.Error("a call needs a target");
        call->object = object;
        if (componentName.empty()) {
            // An object call has no CallInfo to check against, so its name and bool are checked
            // here; Invoke later converts the argument without another check.
            if (call->call != "SetActive" || !call->Arg().is_boolean()) {
                return ctx.Error("an object target only takes \"SetActive\" with true or false");
            }
            return;
        }
        Component* component = detail::FindComponentByTypeName(*object, componentName);
        if (!component) return ctx.Error("'" + object->name() + "' has no " + componentName);
        const ComponentType* type = ComponentRegistry::Instance().TypeOf(*component);
        const CallInfo* info = type ? type->fields.FindCall(call->call) : nullptr;
        if (!info) return ctx.Error(componentName + " has no call \"" + call->call + "\"");
        if (!ArgMatches(info->arg, call->Arg())) {
            return ctx.Error(componentName + "." + call->call + " takes " + ArgName(info->arg));
        }
        call->component = component;
        // This points into the registry, which holds each ComponentType by unique_ptr with its
        // calls already filled in, so later registrations do not move it.
        call->info = info;
    });
}

// The record keeps no id, so the target is written by the object's name, or as null once the
// object is gone.
Json FieldCodec<PersistentCall>::Write(const PersistentCall& value) {
    Json target = nullptr;
    if (GameObject* object = value.object.Get()) {
        target = Json{{"object", object->name()}};
        if (Component* component = value.component.Get()) target["component"] = component->TypeName();
    }
    return Json{{"target", target}, {"call", value.call}, {"arg", value.Arg()}};
}

void FieldCodec<Event>::Read(const Json& value, Event& out, LoadContext& context) {
    FieldCodec<std::vector<PersistentCall>>::Read(value, out.persistent, context);
}

Json FieldCodec<Event>::Write(const Event& value) {
    return FieldCodec<std::vector<PersistentCall>>::Write(value.persistent);
}

const Json& PersistentCall::Arg() const {
    // Arg returns a reference, so the null for a missing argument has to outlive the call.
    static const Json kNone = nullptr;
    return arg ? *arg : kNone;
}

void PersistentCall::Invoke() const {
    if (info) {
        Component* target = component.Get();
        if (!target) {
            Log::Warning("[Scene] the target of the call \"" + call + "\" is gone; the call is skipped");
            return;
        }
        // The conversion inside info->invoke relies on ArgMatches having accepted the argument at
        // load.
        Runtime::Current().Guard(target, call, [&] { info->invoke(*target, Arg()); });
        return;
    }
    if (GameObject* target = object.Get()) {
        if (call == "SetActive") target->SetActive(Arg().get<bool>());
        return;
    }
    Log::Warning("[Scene] the target of the call \"" + call + "\" is gone; the call is skipped");
}

int Event::AddListener(std::function<void()> listener) {
    // Ids count up and are not reused after a removal, so an old id cannot remove a newer
    // listener.
    int id = nextId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void Event::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

void Event::Invoke() const {
    for (const PersistentCall& call : persistent) call.Invoke();
    // A listener may add or remove listeners; run over a copy.
    std::vector<Listener> listeners = listeners_;
    // A listener removed during this run is still called in it, and one added waits for the next
    // Invoke.
    for (const Listener& listener : listeners) {
        Runtime::Current().Guard(nullptr, "an event listener", [&] { listener.call(); });
    }
}

}  // namespace engine
