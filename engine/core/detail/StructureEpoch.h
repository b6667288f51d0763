#pragma once

#include <cstdint>

namespace engine::detail {

// Grows whenever the shape of any object tree changes: a component added, marked for destruction or
// removed, a parent changed, an object's active switch or a component's enabled switch flipped. An
// answer worked out from the shape (which component of a parent to size by, which canvas is a root)
// is still right while it stands still. Objects live on the main thread only.
inline std::uint64_t gStructureEpoch = 1;

inline std::uint64_t StructureEpoch() { return gStructureEpoch; }
inline void MarkStructureChanged() { ++gStructureEpoch; }

}  // namespace engine::detail
