/*
 * Counts up from 1 in an unsynchronised static shared by all callers.
 */
#include "engine/render/detail/Serial.h"

namespace engine::detail {

std::uint64_t NextCreationSerial() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace engine::detail
