#pragma once

#include "engine/cloud/Backend.h"

#include <utility>

namespace engine::cloud {

/// What a transaction's update function decides: write a new value, or leave the node as it is.
class TransactionResult {
public:
    static TransactionResult Success(Value value) { return TransactionResult(true, std::move(value)); }
    static TransactionResult Abort() { return TransactionResult(false, nullptr); }

    bool IsSuccess() const { return success_; }
    /// The value to write (null removes the node); null for an abort.
    const Value& value() const { return value_; }

private:
    TransactionResult(bool success, Value value) : success_(success), value_(std::move(value)) {}

    bool success_;
    Value value_;
};

}  // namespace engine::cloud
