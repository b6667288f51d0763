#pragma once

#include "engine/cloud/Backend.h"
#include "engine/cloud/Task.h"
#include "engine/cloud/TransactionResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::cloud {

namespace detail {
class CloudCore;
}

/// Decides a transaction's new value from the node's current one (none when the node is absent). It runs
/// on the cloud's worker thread and may run more than once, when another write changed the node between
/// the read and the commit; so it must use only its argument.
using TransactionFunction = std::function<TransactionResult(const std::optional<Value>& current)>;

/// A place in the database tree (a node that may or may not hold a value). Cheap to copy; stays usable
/// for as long as it is kept, also after the cloud shut down (its tasks are then cancelled).
///
/// Keys are checked where they are made: an empty key, one holding "/", ".", "#", "$", "[", "]" or a
/// control character, or one that is not UTF-8 makes a reference that is not valid. Every operation on
/// it returns a task already faulted with the reason, and nothing is written anywhere. The object keys
/// of written values are held to the same rule.
///
/// Operations run on the worker in the order they were started, whichever reference started them.
class DatabaseReference {
public:
    /// Refers to nothing: not valid, every operation faults.
    DatabaseReference() = default;

    bool IsValid() const { return core_ != nullptr && error_.empty(); }
    /// Why the reference is not valid; empty when it is.
    const std::string& Error() const { return error_; }
    /// The last key of the path; empty for the root.
    std::string Key() const;
    /// The path from the root, keys joined by "/" ("users/abc"); "/" for the root.
    std::string PathText() const;

    /// The child node named `key` (one key; nest by chaining Child calls).
    DatabaseReference Child(std::string_view key) const;
    /// A new child with a unique key: 20 characters that sort in the order they were made, also within
    /// one millisecond (see PushKeys). Nothing is written until a value is set on it.
    DatabaseReference Push() const;

    /// Replaces the node's value (null removes it). ServerValue::Timestamp() anywhere in the value is
    /// written as the server's time in milliseconds.
    Task<void> SetValueAsync(Value value) const;
    /// The same, from JSON text, which is read like any JSON from outside (engine::JsonReader bounds).
    Task<void> SetRawJsonValueAsync(std::string_view json) const;
    Task<void> RemoveValueAsync() const { return SetValueAsync(nullptr); }
    /// The node's value; null when it is absent.
    Task<Value> GetValueAsync() const;
    /// Reads the node, calls `update` with its value and writes what it returns if the node has not
    /// changed meanwhile, calling `update` again (up to kMaxTransactionTries times) when it has.
    /// Completes with the committed value; faults when `update` aborts, returns a value that may not be
    /// written, or the node keeps changing.
    Task<Value> RunTransaction(TransactionFunction update) const;

    static constexpr int kMaxTransactionTries = 25;

private:
    friend class Database;
    DatabaseReference(std::shared_ptr<detail::CloudCore> core, std::vector<std::string> path, std::string error = {})
        : core_(std::move(core)), path_(std::move(path)), error_(std::move(error)) {}
    // Null when the operation may run, else the faulted task to return.
    std::optional<std::string> Refusal(const Value* value) const;

    std::shared_ptr<detail::CloudCore> core_;
    std::vector<std::string> path_;
    std::string error_;
};

}  // namespace engine::cloud
