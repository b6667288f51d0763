/*
 * Converts field values between JSON and C++, with the codec picked at compile time from the
 * field's type. Codecs nest: a vector hands each element to the element type's codec, and a record
 * passes its field table and address to the untyped ReadRecord and WriteRecord. A value of the
 * wrong kind is reported to the LoadContext and the read returns, so the caller learns of it from
 * the context and not from a result. Object references are filled in later, through a callback
 * given to ReadObjectRef, so a field being read must keep its address until then.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/FieldsFwd.h"
#include "engine/scene/LoadContext.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct FieldSet;
template <class T>
const FieldSet& RecordFields();
template <class T>
class Fields;

// FieldCodec (declared in FieldsFwd.h) is specialised for each field type:
// `static void Read(const Json&, T&, LoadContext&)` reports problems through the context and leaves the
// field unchanged; `static Json Write(const T&)` gives the value back.

template <class E>
concept NamedEnum = requires {
    EnumNames<E>::values;
};

namespace detail {
// The wording for a value's JSON kind, put after "found" in the codecs' messages.
const char* JsonKind(const Json& value);
// The owner's type is lost in the void pointer, so `fields` must be the table of the very type
// that `owner` points to.
void ReadRecord(const FieldSet& fields, void* owner, const Json& value, LoadContext& context);
Json WriteRecord(const FieldSet& fields, const void* owner);
/// The component of `object` named `typeName` (registered name) or, with an empty name, null.
Component* FindComponentByTypeName(GameObject& object, std::string_view typeName);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static void Read(const Json& value, bool& out, LoadContext& context) {
        // Numbers are refused, so 0 and 1 do not pass for false and true.
        if (!value.is_boolean())
            return context.Error(std::string("expected true or false, found ") + detail::JsonKind(value));
        out = value.get<bool>();
    }
    static Json Write(bool value) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& value, T& out, LoadContext& context) {
        // Tests how the number is written, not its value: 3 is accepted, 3.0 is a floating-point
        // number and is refused.
        if (!value.is_number_integer())
            return context.Error(std::string("expected an integer, found ") + detail::JsonKind(value));
        out = value.get<T>();
    }
    static Json Write(T value) { return value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& value, T& out, LoadContext& context) {
        // Integers count as numbers here, so a float field may be written as 2 as well as 2.0.
        if (!value.is_number())
            return context.Error(std::string("expected a number, found ") + detail::JsonKind(value));
        out = value.get<T>();
    }
    static Json Write(T value) { return value; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& value, std::string& out, LoadContext& context) {
        if (!value.is_string())
            return context.Error(std::string("expected a string, found ") + detail::JsonKind(value));
        out = value.get<std::string>();
    }
    static Json Write(const std::string& value) { return value; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& value, E& out, LoadContext& context) {
        // With a name table, a string must match one of its names exactly, including case, and an
        // unknown one is an error. An integer is still accepted below. Without a table, a string
        // falls through to the integer check and is reported there.
        if constexpr (NamedEnum<E>) {
            if (value.is_string()) {
                for (const auto& [name, enumerator] : EnumNames<E>::values) {
                    if (value.get<std::string>() == name) {
                        out = enumerator;
                        return;
                    }
                }
                return context.Error("unknown value \"" + value.get<std::string>() + "\"");
            }
        }
        if (!value.is_number_integer())
            return context.Error(std::string("expected an enum value, found ") + detail::JsonKind(value));
        out = static_cast<E>(value.get<std::underlying_type_t<E>>());
    }
    static Json Write(E value) {
        if constexpr (NamedEnum<E>) {
            // An enumerator without a name is written as its number, which Read also accepts.
            if (const std::string_view name = EnumName(value); !name.empty()) return std::string(name);
        }
        return static_cast<std::underlying_type_t<E>>(value);
    }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& value, Vec2& out, LoadContext& context);
    static Json Write(Vec2 value) { return Json::array({value.x, value.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& value, Vec3& out, LoadContext& context);
    static Json Write(Vec3 value) { return Json::array({value.x, value.y, value.z}); }
};

/// A colour is [r, g, b], [r, g, b, a] (0..1) or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& value, Color& out, LoadContext& context);
    // Written as four channels whichever form was read: "#FF0000FF" comes back as [1, 0, 0, 1].
    static Json Write(Color value) { return Json::array({value.r, value.g, value.b, value.a}); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& value, std::vector<T>& out, LoadContext& context) {
        if (!value.is_array()) return context.Error(std::string("expected an array, found ") + detail::JsonKind(value));
        // The old elements go as soon as the value proves to be an array, so an element that fails
        // to read is left at its default and not at its former value.
        out.clear();
        // Sized in full before any element is read: a Ref element hands out its own address for
        // later, and growing the vector step by step could move it.
        out.resize(value.size());
        const std::string key = context.key();
        for (std::size_t i = 0; i < value.size(); ++i) {
            // Extends the key so that an error names the element: "path" becomes "path[2]", and a
            // nested vector makes "path[2][0]" from that.
            context.SetKey(key + "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(value[i], out[i], context);
        }
        // Puts the field's own key back, so later errors are not blamed on the last element.
        context.SetKey(key);
    }
    static Json Write(const std::vector<T>& value) {
        Json array = Json::array();
        for (const T& item : value) array.push_back(FieldCodec<T>::Write(item));
        return array;
    }
};

namespace detail {
/// Reads {"ref": "<id>"} (or null) and calls `assign` with the object once every object exists.
void ReadObjectRef(const Json& value, LoadContext& context,
                   const std::function<void(GameObject*, LoadContext&)>& assign);
}  // namespace detail

/// An object reference {"ref": "<id>"}; for a component also {"ref": "<id>", "component": "Boss"}
/// (without "component", the first component of the field's type on that object). null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static void Read(const Json& value, Ref<T>& out, LoadContext& context) {
        std::string componentName;
        if (value.is_object() && value.contains("component")) {
            if (!value["component"].is_string()) return context.Error("\"component\" must be a type name");
            componentName = value["component"].get<std::string>();
        }
        // The callback may run after Read has returned, so it holds the field's address and its
        // own copy of the component name. The field must not move or be destroyed before then.
        Ref<T>* target = &out;
        detail::ReadObjectRef(value, context, [target, componentName](GameObject* object, LoadContext& ctx) {
            if (!object) {
                *target = nullptr;
                return;
            }
            // Three cases: an object field takes the object itself and rejects a component name, a
            // Transform field takes the object's transform without a search, and any other type
            // has to be found among the components.
            if constexpr (std::is_same_v<T, GameObject>) {
                if (!componentName.empty()) return ctx.Error("an object field takes no \"component\"");
                *target = object;
            } else if constexpr (std::is_same_v<T, Transform>) {
                *target = &object->transform();
            } else {
                T* found = nullptr;
                if (componentName.empty()) {
                    found = object->GetComponent<T>();
                } else if (Component* named = detail::FindComponentByTypeName(*object, componentName)) {
                    // The named component may be of a class derived from T. One of an unrelated
                    // class gets its own message, since it does exist on the object.
                    found = dynamic_cast<T*>(named);
                    if (!found)
                        return ctx.Error("the component " + componentName + " on '" + object->name() + "' is not a " +
                                         RegisteredName());
                }
                // Reached when the search by type or by name found nothing; the message gives the
                // requested name if there was one, else the field's type.
                if (!found)
                    return ctx.Error("'" + object->name() + "' has no " +
                                     (componentName.empty() ? RegisteredName() : componentName));
                *target = found;
            }
        });
    }
    static Json Write(const Ref<T>& value) {
        T* target = value.Get();
        // An empty reference is written as null.
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return Json{{"object", target->name()}};
        } else {
            return Json{{"object", target->gameObject().name()}, {"component", target->TypeName()}};
        }
    }
    static std::string RegisteredName() { return detail::RegisteredTypeName(typeid(T)); }
};

/// A plain record with `static void Describe(Fields<T>&)`: a JSON object of its fields.
template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(Fields<T> & fields) {
    T::Describe(fields);
};

// Record excludes components, so a component class does not match this codec even if it has a
// Describe.
template <Record T>
struct FieldCodec<T> {
    static void Read(const Json& value, T& out, LoadContext& context) {
        detail::ReadRecord(RecordFields<T>(), &out, value, context);
    }
    static Json Write(const T& value) { return detail::WriteRecord(RecordFields<T>(), &value); }
};

}  // namespace engine
