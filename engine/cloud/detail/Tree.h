#pragma once

#include "engine/cloud/Backend.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::cloud::detail {

/// Why `key` cannot name a node (empty; holds "/", ".", "#", "$", "[", "]" or a control character; is
/// not UTF-8; longer than 768 bytes), as a phrase after the quoted key; empty when it is a good key.
std::string KeyFault(std::string_view key);

/// Checks a value about to be written at a path `pathDepth` levels below the root: every object key
/// is a good key (the server-timestamp placeholder excepted), every string is UTF-8, and the value
/// nests at most kJsonMaxDepth levels counted from the top of the stored tree, so that the stored
/// file can always be read back. Empty when it may be written, else what is wrong.
std::string ValueFault(const Value& value, std::size_t pathDepth);

/// True for the server-timestamp placeholder {".sv":"timestamp"}.
bool IsServerTimestamp(const Value& value);
/// `value` with every server-timestamp placeholder in it replaced by `nowMs`.
Value ResolveServerValues(const Value& value, std::int64_t nowMs);

/// The node at `path` in `root`, null when absent.
Value Get(const Value& root, const Path& path);
/// Puts `value` at `path` in `root`, making the objects on the way (a non-object on the way is
/// replaced). Null removes the node, and then every object on the way that it left empty.
void Put(Value& root, const Path& path, const Value& value);

/// "users/abc/clears": how a path shows in error lines ("/" for the root).
std::string PathText(const Path& path);

/// Bytes of the compact JSON text of `value`, as the database file stores it.
std::size_t StoredSize(const Value& value);
/// How many bytes StoredSize(root) changes by when Put(root, path, value) runs on the object `root` and
/// `path` is not empty, without running it: its cost grows with the size of the node the write replaces
/// or removes and of `value`, never with the rest of the tree.
long long StoredSizeChange(const Value& root, const Path& path, const Value& value);
/// How many keys of `path` lead to the first node on the way that holds something other than an object
/// (a number, a text, an array) and that Put of a value other than null would replace by an object; 0
/// when there is none.
std::size_t ReplacedOnTheWay(const Value& root, const Path& path);

}  // namespace engine::cloud::detail
