#pragma once

// Counts every heap allocation of the benchmark program at the C level: the program defines malloc,
// calloc and realloc itself, so the dynamic linker binds every caller to them (libstdc++'s operator
// new, SDL, SDL_ttf, FreeType, OpenSSL and the C library's own users alike), and they forward to glibc's
// allocator through its exported __libc_* entry points. Include in exactly one source file of a
// benchmark executable, and not together with AllocationCounter.h. Allocations made through
// posix_memalign, aligned_alloc or memalign are not counted.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace benchsupport {
inline std::atomic<std::uint64_t> mallocs{0};
}  // namespace benchsupport

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* memory, std::size_t size);
void __libc_free(void* memory);

void* malloc(std::size_t size) noexcept {
    benchsupport::mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    benchsupport::mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size) noexcept {
    benchsupport::mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(memory, size);
}
void free(void* memory) noexcept { __libc_free(memory); }
}
