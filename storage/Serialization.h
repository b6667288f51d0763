#pragma once

#include "engine/core/JsonReader.h"

#include "storage/detail/JsonCodec.h"

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace detail {
/// The JSON array member `name` of `object` read element by element; an absent member is empty.
template <class T>
std::vector<T> ReadArrayMember(const OrderedJson& object, const char* name) {
    std::vector<T> items;
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return items;
    if (!found->is_array()) {
        throw std::invalid_argument(std::string("\"") + name + "\" must be an array, not " + found->type_name());
    }
    items.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        try {
            items.push_back(JsonCodec<T>::Read((*found)[i]));
        } catch (const std::exception& error) {
            throw std::invalid_argument(std::string(name) + "[" + std::to_string(i) + "]: " + error.what());
        }
    }
    return items;
}

inline void RequireObject(const OrderedJson& json) {
    if (!json.is_object())
        throw std::invalid_argument(std::string("expected a JSON object, found ") + json.type_name());
}
}  // namespace detail

/// The stored form of a dictionary: its keys and its values as two lists, each in the dictionary's
/// order. JSON: `{"keys":[...],"values":[...]}`. Keys and values are any type `detail::JsonCodec` knows.
template <class TKey, class TValue = void>
struct Serialization {
    std::vector<TKey> keys;
    std::vector<TValue> values;

    Serialization() = default;
    /// Copies the keys and the values of a map, in its iteration order.
    template <class Map>
    explicit Serialization(const Map& dictionary) {
        keys.reserve(dictionary.size());
        values.reserve(dictionary.size());
        for (const auto& [key, value] : dictionary) {
            keys.push_back(key);
            values.push_back(value);
        }
    }

    /// A new dictionary of keys[i] -> values[i] for every index of `keys`. Values beyond the last key
    /// are ignored. Throws std::out_of_range at the first key without a value and
    /// std::invalid_argument at the second occurrence of a repeated key: stored data that breaks
    /// either rule is damaged, and no part of it is returned.
    std::map<TKey, TValue> ToDictionary() const {
        std::map<TKey, TValue> dictionary;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (i >= values.size()) {
                throw std::out_of_range("[Serialization] the dictionary has " + std::to_string(keys.size()) +
                                        " keys but only " + std::to_string(values.size()) + " values: keys[" +
                                        std::to_string(i) + "] has no value");
            }
            if (!dictionary.emplace(keys[i], values[i]).second) {
                throw std::invalid_argument(
                    "[Serialization] the dictionary repeats a key: keys[" + std::to_string(i) + "] is " +
                    engine::JsonReader::Shown(detail::JsonCodec<TKey>::Write(keys[i])) + " again");
            }
        }
        return dictionary;
    }

    detail::OrderedJson ToJson() const {
        detail::OrderedJson json = detail::OrderedJson::object();
        json["keys"] = detail::OrderedJson::array();
        for (const TKey& key : keys) json["keys"].push_back(detail::JsonCodec<TKey>::Write(key));
        json["values"] = detail::OrderedJson::array();
        for (const TValue& value : values) json["values"].push_back(detail::JsonCodec<TValue>::Write(value));
        return json;
    }

    /// Reads `{"keys":[...],"values":[...]}`; a missing member is an empty list, other members are
    /// skipped. Throws on anything that is not an object or holds elements of the wrong kind.
    static Serialization FromJson(const detail::OrderedJson& json) {
        detail::RequireObject(json);
        Serialization wrapper;
        wrapper.keys = detail::ReadArrayMember<TKey>(json, "keys");
        wrapper.values = detail::ReadArrayMember<TValue>(json, "values");
        return wrapper;
    }
};

/// The stored form of a list: `{"list":[...]}`, elements in order. Elements are any type
/// `detail::JsonCodec` knows; records become JSON objects of their settings in declaration order.
template <class T>
struct Serialization<T, void> {
    std::vector<T> list;

    Serialization() = default;
    explicit Serialization(std::vector<T> items) : list(std::move(items)) {}

    detail::OrderedJson ToJson() const { return ToJson(list); }
    /// The JSON of a list without making a wrapper (and a copy of the list) first.
    static detail::OrderedJson ToJson(const std::vector<T>& items) {
        detail::OrderedJson array = detail::OrderedJson::array();
        for (const T& item : items) array.push_back(detail::JsonCodec<T>::Write(item));
        detail::OrderedJson json = detail::OrderedJson::object();
        json["list"] = std::move(array);
        return json;
    }

    /// Reads `{"list":[...]}`; a missing member is an empty list, other members are skipped. Throws on
    /// anything that is not an object or holds elements of the wrong kind.
    static Serialization FromJson(const detail::OrderedJson& json) {
        detail::RequireObject(json);
        return Serialization(detail::ReadArrayMember<T>(json, "list"));
    }
};

}  // namespace game
