/*
 * Turns operations on a path into jobs for the core's worker. A bad key, value or JSON text is
 * caught before that: Child stores a key fault in the new reference, Refusal reports it, and the
 * operation returns an already faulted task without submitting anything. A job holds its own copy
 * of the path, so it does not need the reference to outlive it, and it throws to fault its task.
 */
#include "engine/cloud/DatabaseReference.h"

#include "engine/cloud/detail/CloudCore.h"
#include "engine/cloud/detail/Tree.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Printable.h"

#include <stdexcept>

namespace engine::cloud {

std::string DatabaseReference::Key() const { return path_.empty() ? std::string() : path_.back(); }

std::string DatabaseReference::PathText() const { return detail::PathText(path_); }

// An invalid reference comes back unchanged, so in a chain of calls the first fault is the one
// reported. A refused key leaves the new reference with its parent's path.
DatabaseReference DatabaseReference::Child(std::string_view key) const {
    if (!IsValid()) return *this;
    const std::string fault = detail::KeyFault(key);
    std::vector<std::string> path = path_;
    path.emplace_back(key);
    if (!fault.empty()) {
        return DatabaseReference(core_, path_,
                                 "[Kelvane] the key " + PrintableQuoted(key) + " under " + PathText() + " " + fault +
                                     "; nothing is read or written there");
    }
    return DatabaseReference(core_, std::move(path));
}

DatabaseReference DatabaseReference::Push() const {
    if (!IsValid()) return *this;
    std::vector<std::string> path = path_;
    // The key is made here, without asking the backend, so the caller knows it before anything is
    // written.
    path.push_back(core_->pushKeys().Next());
    return DatabaseReference(core_, std::move(path));
}

// `value` is null where there is no value to check yet; a given one is checked together with the
// depth it would be stored at.
std::optional<std::string> DatabaseReference::Refusal(const Value* value) const {
    if (!core_) return "[Kelvane] the reference refers to no database node";
    if (!error_.empty()) return error_;
    if (value) {
        const std::string fault = detail::ValueFault(*value, path_.size());
        if (!fault.empty()) return "[Kelvane] the value for " + PathText() + " " + fault + "; nothing is written";
    }
    return std::nullopt;
}

Task<void> DatabaseReference::SetValueAsync(Value value) const {
    if (auto refusal = Refusal(&value)) return Task<void>::FromException(*refusal);
    return core_->Submit<void>([path = path_, value = std::move(value)](Backend& backend) {
        std::string error;
        // Server placeholders are replaced when the job runs, so they hold the time of the write,
        // not of the call.
        if (!backend.Write(path, detail::ResolveServerValues(value, backend.ServerTimeMs()), error)) {
            throw std::runtime_error(error);
        }
        return std::monostate{};
    });
}

Task<void> DatabaseReference::SetRawJsonValueAsync(std::string_view json) const {
    Value value;
    const JsonReader::Result read = JsonReader::Parse(json, value);
    if (!read.ok()) {
        // The reference's own fault goes before the fault in the text, as it does for well-formed
        // JSON through SetValueAsync.
        if (auto refusal = Refusal(nullptr)) return Task<void>::FromException(*refusal);
        return Task<void>::FromException("[Kelvane] the JSON text for " + PathText() + " " + read.error +
                                         "; nothing is written");
    }
    return SetValueAsync(std::move(value));
}

Task<Value> DatabaseReference::GetValueAsync() const {
    if (auto refusal = Refusal(nullptr)) return Task<Value>::FromException(*refusal);
    return core_->Submit<Value>([path = path_](Backend& backend) {
        Value value;
        std::string error;
        if (!backend.Read(path, value, error)) throw std::runtime_error(error);
        return value;
    });
}

// `update` runs on the worker, once per attempt and up to kMaxTransactionTries times, so it must
// bear being called again.
Task<Value> DatabaseReference::RunTransaction(TransactionFunction update) const {
    if (auto refusal = Refusal(nullptr)) return Task<Value>::FromException(*refusal);
    if (!update) return Task<Value>::FromException("[Kelvane] the transaction at " + PathText() + " has no function");
    return core_->Submit<Value>([path = path_, update = std::move(update)](Backend& backend) {
        const std::string where = detail::PathText(path);
        std::string error;
        for (int attempt = 0; attempt < kMaxTransactionTries; ++attempt) {
            Value current;
            if (!backend.Read(path, current, error)) throw std::runtime_error(error);
            const std::optional<Value> argument = current.is_null() ? std::nullopt : std::optional<Value>(current);
            const TransactionResult result = update(argument);
            if (!result.IsSuccess()) {
                throw std::runtime_error("[Kelvane] the transaction at " + where + " was aborted");
            }
            const std::string fault = detail::ValueFault(result.value(), path.size());
            if (!fault.empty()) {
                throw std::runtime_error("[Kelvane] the transaction at " + where + " returned a value that " + fault +
                                         "; nothing is written");
            }
            // Resolved anew on each attempt; the task completes with this written form, not with
            // the placeholders `update` returned.
            const Value next = detail::ResolveServerValues(result.value(), backend.ServerTimeMs());
            // `current` is this attempt's reading as it came, null for an absent node, so the
            // write lands only if the node has not changed since.
            switch (backend.CompareAndWrite(path, current, next, error)) {
                case Backend::Commit::Written: return next;
                case Backend::Commit::Failed: throw std::runtime_error(error);
                // Leaves only the switch: the loop goes on to read the node again and call
                // `update` with the newer value.
                case Backend::Commit::Conflict: break;
            }
        }
        throw std::runtime_error("[Kelvane] the transaction at " + where + " gave up: the node changed " +
                                 std::to_string(kMaxTransactionTries) + " times while it ran");
    });
}

}  // namespace engine::cloud
