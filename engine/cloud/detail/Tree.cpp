#include "engine/cloud/detail/Tree.h"

#include "engine/core/JsonReader.h"
#include "engine/core/Printable.h"
#include "engine/core/Utf8.h"

namespace engine::cloud::detail {
namespace {

constexpr std::size_t kMaxKeyBytes = 768;

// Depth of nesting of `value` (a scalar 0, "{}" 1), stopping once it passes `limit`.
std::string Walk(const Value& value, std::size_t depth, std::size_t limit) {
    if (!value.is_object() && !value.is_array()) {
        if (value.is_string() && !IsValidUtf8(value.get_ref<const std::string&>())) {
            return "holds a text that is not UTF-8";
        }
        return {};
    }
    if (IsServerTimestamp(value)) return {};
    if (depth + 1 > limit) return "nests deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    if (value.is_object()) {
        for (const auto& [key, child] : value.items()) {
            std::string fault = KeyFault(key);
            if (!fault.empty()) return "has the key " + PrintableQuoted(key) + ", which " + fault;
            fault = Walk(child, depth + 1, limit);
            if (!fault.empty()) return fault;
        }
    } else {
        for (const Value& child : value) {
            std::string fault = Walk(child, depth + 1, limit);
            if (!fault.empty()) return fault;
        }
    }
    return {};
}

}  // namespace

std::string KeyFault(std::string_view key) {
    if (key.empty()) return "is empty";
    if (key.size() > kMaxKeyBytes) return "is longer than " + std::to_string(kMaxKeyBytes) + " bytes";
    if (!IsValidUtf8(key)) return "is not UTF-8";
    for (char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return "holds a control character";
        if (std::string_view("/.#$[]").find(c) != std::string_view::npos) {
            return std::string("holds \"") + c + "\", which keys may not hold (nor any of / . # $ [ ])";
        }
    }
    return {};
}

std::string ValueFault(const Value& value, std::size_t pathDepth) {
    if (pathDepth > kJsonMaxDepth) return "lies deeper than " + std::to_string(kJsonMaxDepth) + " levels";
    return Walk(value, pathDepth, kJsonMaxDepth);
}

bool IsServerTimestamp(const Value& value) {
    if (!value.is_object() || value.size() != 1) return false;
    auto found = value.find(".sv");
    return found != value.end() && *found == "timestamp";
}

Value ResolveServerValues(const Value& value, std::int64_t nowMs) {
    if (IsServerTimestamp(value)) return Value(nowMs);
    if (!value.is_object() && !value.is_array()) return value;
    Value resolved = value;
    for (auto& child : resolved) child = ResolveServerValues(child, nowMs);
    return resolved;
}

Value Get(const Value& root, const Path& path) {
    const Value* node = &root;
    for (const std::string& key : path) {
        if (!node->is_object()) return nullptr;
        auto found = node->find(key);
        if (found == node->end()) return nullptr;
        node = &*found;
    }
    return *node;
}

void Put(Value& root, const Path& path, const Value& value) {
    if (path.empty()) {
        root = value;
        return;
    }
    if (value.is_null()) {
        // Remove the node, then each parent it leaves empty, deepest first.
        std::vector<Value*> chain{&root};
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            Value& node = *chain.back();
            if (!node.is_object()) return;
            auto found = node.find(path[i]);
            if (found == node.end()) return;
            chain.push_back(&*found);
        }
        for (std::size_t i = path.size(); i-- > 0;) {
            Value& parent = *chain[i];
            if (!parent.is_object()) return;
            parent.erase(path[i]);
            if (!parent.empty() || i == 0) return;
        }
        return;
    }
    Value* node = &root;
    for (const std::string& key : path) {
        if (!node->is_object()) *node = Value::object();
        node = &(*node)[key];
    }
    *node = value;
}

std::string PathText(const Path& path) {
    if (path.empty()) return "/";
    std::string text;
    for (const std::string& key : path) text += (text.empty() ? "" : "/") + key;
    return text;
}

}  // namespace engine::cloud::detail
