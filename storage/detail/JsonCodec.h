#pragma once

#include "engine/core/JsonReader.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Registry.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace game::detail {

/// Stored values keep their members in declaration order, so they are built as ordered JSON.
using OrderedJson = nlohmann::ordered_json;

/// A float as the JSON number with the fewest digits that reads back as the same float ("0.1", not
/// "0.10000000149011612"); NaN and the infinities, which JSON has no number for, as the texts "NaN",
/// "Infinity" and "-Infinity".
OrderedJson FloatToJson(float value);
/// Reads what FloatToJson writes (and any JSON number in the float range). Throws std::invalid_argument
/// naming `what` for anything else.
float FloatFromJson(const OrderedJson& value, const std::string& what);
/// The float member `name` of a JSON object, 0 when it is absent.
float FloatMember(const OrderedJson& object, const char* name);

/// How one element of a stored list (or one dictionary key or value) turns into JSON and back. Known
/// here: bool, integers, floats, std::string, and records that describe their fields with
/// `static void Describe(engine::Fields<T>&)` (their settings, in declaration order, as a JSON object;
/// the same description scene files use). Types that nlohmann/json converts itself work too.
/// Specialise it for anything else. Read throws (std::invalid_argument or a JSON error) on a value of
/// the wrong kind.
template <class T, class Enable = void>
struct JsonCodec {
    static OrderedJson Write(const T& value) {
        if constexpr (engine::Record<T>) {
            OrderedJson object = OrderedJson::object();
            for (const engine::FieldInfo& field : engine::RecordFields<T>().fields) {
                if (field.setting) object[field.name] = field.write(&value);
            }
            return object;
        } else {
            return OrderedJson(value);
        }
    }

    static T Read(const OrderedJson& json) {
        if constexpr (engine::Record<T>) {
            if (!json.is_object())
                throw std::invalid_argument(std::string("expected an object, found ") + json.type_name());
            T value{};
            engine::LoadContext context("a stored record");
            // Members this build does not know are skipped, missing ones keep their defaults: an entry
            // written by another version of the record still reads.
            for (const auto& [name, member] : json.items()) {
                const engine::FieldInfo* field = engine::RecordFields<T>().FindField(name);
                if (!field || !field->setting) continue;
                context.SetKey(name);
                field->read(&value, member, context);
            }
            if (!context.ok()) throw std::invalid_argument(context.Summary());
            return value;
        } else {
            return json.template get<T>();
        }
    }
};

template <>
struct JsonCodec<bool> {
    static OrderedJson Write(bool value) { return value; }
    static bool Read(const OrderedJson& json) {
        if (!json.is_boolean())
            throw std::invalid_argument(std::string("expected true or false, found ") + json.type_name());
        return json.get<bool>();
    }
};

template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static OrderedJson Write(T value) { return value; }
    static T Read(const OrderedJson& json) {
        // A fraction or a value out of range would be cut silently by a plain conversion.
        bool fits = false;
        if (json.is_number_unsigned()) {
            fits = json.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        } else if (json.is_number_integer()) {
            const auto number = json.get<std::int64_t>();
            fits = std::is_signed_v<T> ? number >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                             number <= static_cast<std::int64_t>(std::numeric_limits<T>::max())
                                       : number >= 0 && static_cast<std::uint64_t>(number) <=
                                                            static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        }
        if (!fits)
            throw std::invalid_argument("expected an integer in range, found " + engine::JsonReader::Shown(json));
        return json.get<T>();
    }
};

template <>
struct JsonCodec<float> {
    static OrderedJson Write(float value) { return FloatToJson(value); }
    static float Read(const OrderedJson& json) { return FloatFromJson(json, "a list element"); }
};

template <>
struct JsonCodec<std::string> {
    static OrderedJson Write(const std::string& value) { return value; }
    static std::string Read(const OrderedJson& json) {
        if (!json.is_string()) throw std::invalid_argument(std::string("expected a string, found ") + json.type_name());
        return json.get<std::string>();
    }
};

}  // namespace game::detail
