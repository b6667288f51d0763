#pragma once

#include <cstdint>

namespace engine::detail {

/// A number that grows with every call: the creation order of drawables and cameras, which breaks
/// ties in draw order. Main thread only.
std::uint64_t NextCreationSerial();

}  // namespace engine::detail
