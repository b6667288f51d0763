#pragma once

// Counts every global heap allocation of the benchmark program. Include in exactly one source file of a
// benchmark executable (it replaces the global allocation functions).

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchsupport {
inline std::atomic<std::uint64_t> allocations{0};
}  // namespace benchsupport

// The warning does not know that these replacements pair malloc with free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    benchsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop
