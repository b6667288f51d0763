#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine {

/// Scene and template files are read with their member order kept.
using Json = nlohmann::ordered_json;

class LoadContext;

/// What a component or record header needs to declare `static void Describe(Fields<T>&)`, name an
/// enum's values (`EnumNames`) or declare a `FieldCodec` for a field type of its own. The source that
/// defines `Describe` includes "engine/scene/Registry.h", which holds the builder and the codecs.
template <class T>
class Fields;

/// How a field type reads from and writes to scene JSON (see FieldCodec.h).
template <class T, class Enable = void>
struct FieldCodec;

/// Names of an enum's values in scene files; specialise with
/// `static constexpr std::array<std::pair<std::string_view, E>, N> values{...}`. Without it an enum reads
/// as its integer value.
template <class E>
struct EnumNames;

/// The name `EnumNames<E>` gives `value`; empty when it names none.
template <class E>
std::string_view EnumName(E value) {
    for (const auto& [name, enumerator] : EnumNames<E>::values) {
        if (enumerator == value) return name;
    }
    return {};
}

}  // namespace engine
