/*
 * Looks up component types, fields and calls by name, and moves values between JSON and live
 * objects through the read and write functions stored with each field. Scene records and tools
 * share those functions, but ReadRecord refuses fields that are not settings while WriteField
 * accepts them. Problems are collected in the LoadContext instead of being thrown, with the key
 * path kept current for their texts. References to objects are queued there, so ResolveDeferred
 * must run before the result counts as complete. The codecs at the end read vectors and colours
 * into local copies and assign them only on success.
 */
#include "engine/scene/Registry.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

// The pointer goes into the vector, so it holds only while no field is added. Register and
// RecordFields finish filling a set before handing it out.
const FieldInfo* FieldSet::FindField(std::string_view name) const {
    for (const FieldInfo& field : fields) {
        if (field.name == name) return &field;
    }
    return nullptr;
}

const CallInfo* FieldSet::FindCall(std::string_view name) const {
    for (const CallInfo& call : calls) {
        if (call.name == name) return &call;
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Components register from static initialisers in other source files, whose order is not
    // fixed; a local static is built on first use, whichever comes first.
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& type : types_) {
        if (type->name == name) return type.get();
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& info) const {
    for (const auto& type : types_) {
        // This matches the exact type, so an unregistered subclass is not found through its
        // registered base. The type_info objects are compared by value because the language does
        // not promise one address per type.
        if (*type->type == info) return type.get();
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& type : types_) names.push_back(type->name);
    // Registration order depends on static initialisation across source files, so sorting gives a
    // stable list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ComponentRegistry::WriteField(Component& component, std::string_view field, const Json& value) const {
    const ComponentType* type = TypeOf(component);
    if (!type) return "the component type is not registered";
    const FieldInfo* info = type->fields.FindField(field);
    if (!info) return type->name + " has no field '" + std::string(field) + "'";
    // This context knows no objects, so a field read through ReadObjectRef can be set to null,
    // while an id ends in an error text.
    LoadContext context("(tool)");
    context.SetObject(component.gameObject().name());
    context.SetKey(std::string(field));
    info->read(&component, value, context);
    // Deferred work may still report errors, so it has to run before ok() is asked.
    context.ResolveDeferred();
    return context.ok() ? std::string() : context.Summary();
}

Json ComponentRegistry::ReadField(const Component& component, std::string_view field) const {
    const ComponentType* type = TypeOf(component);
    const FieldInfo* info = type ? type->fields.FindField(field) : nullptr;
    return info ? info->write(&component) : Json(nullptr);
}

namespace detail {

const char* JsonKind(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "an object";
        default: return "an unsupported value";
    }
}

// The owner must be of the type the field set was built for, since the fields cast the bare
// pointer back to it. Members absent from the JSON keep their current values, and a bad member
// does not stop the rest from being read.
void ReadRecord(const FieldSet& fields, void* owner, const Json& value, LoadContext& context) {
    if (!value.is_object()) return context.Error(std::string("expected an object, found ") + JsonKind(value));
    // This has to be a copy: key() returns a reference to the string that SetKey overwrites below.
    const std::string key = context.key();
    for (const auto& [name, item] : value.items()) {
        // Nested records build a dotted path: inside "spawn", the member "rate" is reported as
        // "spawn.rate".
        context.SetKey(key.empty() ? name : key + "." + name);
        const FieldInfo* field = fields.FindField(name);
        if (!field) {
            context.Error("unknown key");
            continue;
        }
        if (!field->setting) {
            context.Error("not a setting (it keeps its built-in value)");
            continue;
        }
        field->read(owner, item, context);
    }
    context.SetKey(key);
}

// Fields that are not settings are written too, and the members keep declaration order because
// Json is ordered.
Json WriteRecord(const FieldSet& fields, const void* owner) {
    Json object = Json::object();
    for (const FieldInfo& field : fields.fields) object[field.name] = field.write(owner);
    return object;
}

// With several components of one type, the first in the object's list is taken.
Component* FindComponentByTypeName(GameObject& object, std::string_view typeName) {
    for (const auto& component : object.components()) {
        if (component->TypeName() == typeName) return component.get();
    }
    return nullptr;
}

// A null value calls assign at once, a well-formed reference calls it later with an object that
// was found, and an error does not call it. "component" is let through here without a check; its
// meaning is left to the caller.
void ReadObjectRef(const Json& value, LoadContext& context,
                   const std::function<void(GameObject*, LoadContext&)>& assign) {
    if (value.is_null()) {
        assign(nullptr, context);
        return;
    }
    if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
        return context.Error("expected {\"ref\": \"<object id>\"} or null");
    }
    for (const auto& [name, item] : value.items()) {
        (void)item;
        if (name != "ref" && name != "component") return context.Error("unknown key '" + name + "' in a reference");
    }
    std::string id = value["ref"].get<std::string>();
    // The id and assign are captured by value because the lambda runs after this function has
    // returned.
    context.Defer([id, assign](LoadContext& ctx) {
        GameObject* object = ctx.FindObject(id);
        if (!object) return ctx.Error("no object with id '" + id + "' in this file");
        assign(object, ctx);
    });
}

}  // namespace detail

namespace {

// Values go into out as they are read, so a failure can leave it half changed; callers pass a
// local array and use it only on true. Elements the JSON does not give keep what the caller put
// there. The array needs room for max numbers and for one per letter in names.
bool ReadFloats(const Json& value, float* out, std::size_t min, std::size_t max, const char* names,
                LoadContext& context) {
    if (value.is_array()) {
        if (value.size() < min || value.size() > max) {
            context.Error("expected " + std::to_string(min) + (min == max ? "" : " to " + std::to_string(max)) +
                          " numbers");
            return false;
        }
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                context.Error("expected numbers in the array");
                return false;
            }
            out[i] = value[i].get<float>();
        }
        return true;
    }
    if (value.is_object()) {
        for (const auto& [name, item] : value.items()) {
            const char* at = nullptr;
            for (const char* n = names; *n; ++n) {
                if (name.size() == 1 && name[0] == *n) at = n;
            }
            if (!at || !item.is_number()) {
                context.Error("unknown or non-numeric member '" + name + "'");
                return false;
            }
            // The letter's position in names is the index: "b" in "rgba" goes to out[2].
            out[at - names] = item.get<float>();
        }
        return true;
    }
    context.Error(std::string("expected an array of numbers, found ") + detail::JsonKind(value));
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void FieldCodec<Vec2>::Read(const Json& value, Vec2& out, LoadContext& context) {
    // Starting from the current value lets {"x": 3} change x and keep y.
    float v[2] = {out.x, out.y};
    if (ReadFloats(value, v, 2, 2, "xy", context)) out = {v[0], v[1]};
}

void FieldCodec<Vec3>::Read(const Json& value, Vec3& out, LoadContext& context) {
    float v[3] = {out.x, out.y, 0.0f};
    if (value.is_array() && value.size() == 2) v[2] = 0.0f;
    if (ReadFloats(value, v, 2, 3, "xyz", context)) out = {v[0], v[1], v[2]};
}

void FieldCodec<Color>::Read(const Json& value, Color& out, LoadContext& context) {
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        // The length is tested first, so an empty text is refused before text[0] is read.
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') {
            return context.Error("a colour text is \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        float channels[4] = {1, 1, 1, 1};
        // Each step takes the two digits after position i: "#FF8000" gives 255, 128 and 0, so
        // about 1.0, 0.5 and 0.0. With six digits the loop ends after i = 4 and alpha stays 1.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            int hi = HexDigit(text[i + 1]);
            int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) return context.Error("bad hex digit in \"" + text + "\"");
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return;
    }
    // Alpha starts at 1, so an array of three numbers gives an opaque colour.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    if (ReadFloats(value, v, 3, 4, "rgba", context)) out = {v[0], v[1], v[2], v[3]};
}

}  // namespace engine
