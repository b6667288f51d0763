#pragma once

#include "engine/cloud/Backend.h"

namespace engine::cloud {

/// Placeholders the database replaces when it writes them.
class ServerValue {
public:
    /// {".sv":"timestamp"}: stored as the server's time in milliseconds since 1970-01-01 UTC (an integer)
    /// when the write lands, wherever it stands in the written value.
    static Value Timestamp() { return Value{{".sv", "timestamp"}}; }
};

}  // namespace engine::cloud
