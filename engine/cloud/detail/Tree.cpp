/*
 * Checks, reads and edits a JSON tree addressed by paths of keys. KeyFault and ValueFault tell
 * whether a write is acceptable, ResolveServerValues fills in the time, and Put applies the write;
 * Put itself checks neither keys nor depth, so a caller has to do that first. StoredSizeChange and
 * ReplacedOnTheWay predict what Put would do to the same root, so a change to how Put creates,
 * replaces or prunes nodes has to be made in them as well.
 */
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
    // Must come before the key check, which would refuse ".sv" for its dot. The placeholder stands
    // for a number, so it adds no level either.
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
        // Where char is signed, bytes from 0x80 up are negative; without the cast the test below
        // would take them for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return "holds a control character";
        if (std::string_view("/.#$[]").find(c) != std::string_view::npos) {
            return std::string("holds \"") + c + "\", which keys may not hold (nor any of / . # $ [ ])";
        }
    }
    return {};
}

std::string ValueFault(const Value& value, std::size_t pathDepth) {
    // Walk counts objects and arrays but lets a scalar pass at any depth, so a path that is itself
    // too deep is caught here.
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
        // chain[i] is the object that should hold path[i]. If the way ends early there is nothing
        // to remove, and the tree stays as it was.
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
            // Stops at the first parent that still has members, and keeps the root even when
            // empty: removing a/b/c from {"a":{"b":{"c":1}}} leaves {}. Going deepest first keeps
            // the remaining pointers in the chain valid.
            if (!parent.empty() || i == 0) return;
        }
        return;
    }
    Value* node = &root;
    for (const std::string& key : path) {
        if (!node->is_object()) *node = Value::object();
        // Indexing adds a missing key as null, which the next round turns into an object.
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

std::size_t StoredSize(const Value& value) {
    // With the replace handler, text that is not UTF-8 gets substitute characters instead of
    // making dump throw.
    return value.dump(-1, ' ', false, Value::error_handler_t::replace).size();
}

long long StoredSizeChange(const Value& root, const Path& path, const Value& value) {
    // Only the member that appears, changes or goes of the deepest object the write leaves in place
    // changes the text: its key, its colon, its value and the comma before or after it.
    auto size = [](const Value& node) { return static_cast<long long>(StoredSize(node)); };
    auto member = [&](const std::string& key, const Value& node) { return size(Value(key)) + 1 + size(node); };
    if (!value.is_null()) {
        const Value* node = &root;
        std::size_t level = 0;
        // Follows the objects that already exist. Afterwards `node` is the deepest one that stays
        // in place and path[level] the member of it that changes.
        for (; level + 1 < path.size(); ++level) {
            auto found = node->find(path[level]);
            if (found == node->end() || !found->is_object()) break;
            node = &*found;
        }
        // From `level` down the write makes one object per key around the value.
        long long made = size(value);
        // Each wrapped key costs two braces, the quoted key and a colon: writing 5 at a/b into {}
        // makes {"b":5}, 1 + 2 + 3 + 1 = 7 bytes.
        for (std::size_t i = level + 1; i < path.size(); ++i) made += 2 + size(Value(path[i])) + 1;
        auto before = node->find(path[level]);
        // The key, its colon and any comma stay, so just the two values differ.
        if (before != node->end()) return made - size(*before);
        // A new member needs a comma when the object already has others. In the a/b example this
        // adds 3 + 1 + 7 + 0 = 11, taking {} from 2 bytes to 13.
        return size(Value(path[level])) + 1 + made + (node->empty() ? 0 : 1);
    }
    // A removal: as Put does it, the node goes, then each parent it leaves empty (never the root).
    std::vector<const Value*> chain{&root};
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Value& node = *chain.back();
        if (!node.is_object()) return 0;
        auto found = node.find(path[i]);
        if (found == node.end()) return 0;
        chain.push_back(&*found);
    }
    if (!chain.back()->is_object()) return 0;
    std::size_t level = path.size() - 1;
    // Whether chain[i] has no members once path[i] is gone. An object that was empty already
    // counts as well, because Put erases that one too.
    auto leftEmpty = [&](std::size_t i) {
        const Value& parent = *chain[i];
        return parent.size() - (parent.contains(path[i]) ? 1 : 0) == 0;
    };
    while (level > 0 && leftEmpty(level)) --level;
    const Value& parent = *chain[level];
    auto gone = parent.find(path[level]);
    if (gone == parent.end()) return 0;
    // Removing a/b from {"a":{"b":1},"c":2} takes all of "a": 3 + 1 + 7 bytes and one comma, so
    // the result is -12 (19 bytes become 7).
    return -(member(path[level], *gone) + (parent.size() > 1 ? 1 : 0));
}

std::size_t ReplacedOnTheWay(const Value& root, const Path& path) {
    const Value* node = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (!node->is_object()) return 0;
        auto found = node->find(path[i]);
        if (found == node->end()) return 0;
        // Returns a count of keys, not an index: for a/b/c in {"a":{"b":5}} the number sits at
        // index 1, so the result is 2. A null on the way is no loss and gives 0. The last key is
        // not looked at, since its node is the write's own target.
        if (!found->is_object()) return found->is_null() ? 0 : i + 1;
        node = &*found;
    }
    return 0;
}

}  // namespace engine::cloud::detail
