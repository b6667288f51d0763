#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeName.h"
#include "engine/scene/LoadContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

/// One described field of a component or record type.
struct FieldInfo {
    std::string name;
    /// Settings are read from scene files; private fields only by name from tools.
    bool setting = true;
    std::function<void(void* owner, const Json& value, LoadContext& context)> read;
    std::function<Json(const void* owner)> write;
};

enum class CallArg { None, Int, Float, Bool, String };

/// An operation that scene data may call by name (button clicks, timelines), with at most one argument.
struct CallInfo {
    std::string name;
    CallArg arg = CallArg::None;
    std::function<void(Component& target, const Json& arg)> invoke;
};

/// The fields of a type, in declaration order.
struct FieldSet {
    std::vector<FieldInfo> fields;
    std::vector<CallInfo> calls;

    const FieldInfo* FindField(std::string_view name) const;
    const CallInfo* FindCall(std::string_view name) const;
};

struct ComponentType {
    std::string name;
    const std::type_info* type = nullptr;
    std::function<std::unique_ptr<Component>()> create;
    FieldSet fields;
};

template <class T>
class Fields;

template <class T>
concept Describable = requires(Fields<T>& fields) {
    T::Describe(fields);
};

/// Every component type that scene files may name. Types register once, from a static initialiser in
/// their source file (`ENGINE_COMPONENT(BallGenerator)`).
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    const ComponentType& Register(std::string_view name);

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(const std::type_info& type) const;
    const ComponentType* TypeOf(const Component& component) const { return Find(typeid(component)); }
    std::vector<std::string> Names() const;

    /// Writes one field (setting or private) of a live component by name, as tools do. Returns an
    /// empty text on success, else what was wrong.
    std::string WriteField(Component& component, std::string_view field, const Json& value) const;
    /// The field's current value, or null when the type has no such field.
    Json ReadField(const Component& component, std::string_view field) const;

private:
    std::vector<std::unique_ptr<ComponentType>> types_;
};

/// The described fields of a plain record type (a struct with `static void Describe(Fields<T>&)`).
template <class T>
const FieldSet& RecordFields();

}  // namespace engine

#include "engine/scene/FieldCodec.h"

namespace engine {

/// The builder a type's `Describe` fills: `f.Setting("spawnInterval", &BallGenerator::spawnInterval)`.
template <class T>
class Fields {
public:
    explicit Fields(FieldSet& set) : set_(set) {}

    /// A field that scene files set.
    template <class M>
    Fields& Setting(const char* name, M T::*member) {
        Add(name, member, true);
        return *this;
    }
    /// A field that keeps its constructor value whatever the scene holds, but that tools may write by name.
    template <class M>
    Fields& Private(const char* name, M T::*member) {
        Add(name, member, false);
        return *this;
    }
    /// An operation scene data may call: no argument, or one int, float, bool or string.
    template <class R>
    Fields& Call(const char* name, R (T::*method)()) {
        set_.calls.push_back(
            {name, CallArg::None, [method](Component& target, const Json&) { (static_cast<T&>(target).*method)(); }});
        return *this;
    }
    template <class R, class A>
    Fields& Call(const char* name, R (T::*method)(A)) {
        using Arg = std::remove_cvref_t<A>;
        set_.calls.push_back({name, ArgKind<Arg>(), [method](Component& target, const Json& arg) {
                                  (static_cast<T&>(target).*method)(arg.get<Arg>());
                              }});
        return *this;
    }

private:
    template <class M>
    void Add(const char* name, M T::*member, bool setting) {
        FieldInfo info;
        info.name = name;
        info.setting = setting;
        info.read = [member](void* owner, const Json& value, LoadContext& context) {
            FieldCodec<M>::Read(value, static_cast<T*>(owner)->*member, context);
        };
        info.write = [member](const void* owner) {
            return FieldCodec<M>::Write(static_cast<const T*>(owner)->*member);
        };
        set_.fields.push_back(std::move(info));
    }

    template <class A>
    static constexpr CallArg ArgKind() {
        if constexpr (std::is_same_v<A, bool>)
            return CallArg::Bool;
        else if constexpr (std::is_integral_v<A>)
            return CallArg::Int;
        else if constexpr (std::is_floating_point_v<A>)
            return CallArg::Float;
        else {
            static_assert(std::is_same_v<A, std::string>, "scene calls take an int, float, bool or std::string");
            return CallArg::String;
        }
    }

    FieldSet& set_;
};

template <class T>
const ComponentType& ComponentRegistry::Register(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "only components register");
    auto type = std::make_unique<ComponentType>();
    type->name = std::string(name);
    type->type = &typeid(T);
    type->create = [] {
        auto component = std::make_unique<T>();
        detail::SetCallbackBits(*component, detail::CallbackBitsOf<T>());
        return std::unique_ptr<Component>(std::move(component));
    };
    if constexpr (Describable<T>) {
        Fields<T> fields(type->fields);
        T::Describe(fields);
    }
    detail::RegisterTypeName(typeid(T), name);
    types_.push_back(std::move(type));
    return *types_.back();
}

template <class T>
const FieldSet& RecordFields() {
    static const FieldSet fields = [] {
        FieldSet set;
        Fields<T> builder(set);
        T::Describe(builder);
        return set;
    }();
    return fields;
}

}  // namespace engine

#define ENGINE_DETAIL_CONCAT2(a, b) a##b
#define ENGINE_DETAIL_CONCAT(a, b) ENGINE_DETAIL_CONCAT2(a, b)
/// Registers a component type under its own name; use once, at namespace scope in its source file.
#define ENGINE_COMPONENT(Type)                                                                             \
    namespace {                                                                                            \
    [[maybe_unused]] const ::engine::ComponentType& ENGINE_DETAIL_CONCAT(kRegisteredComponent, __LINE__) = \
        ::engine::ComponentRegistry::Instance().Register<Type>(#Type);                                     \
    }
