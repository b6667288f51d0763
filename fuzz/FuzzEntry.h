#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

/// The entry function of a fuzz target: `extern "C" int EARFLIP_FUZZ_ENTRY(const std::uint8_t* data,
/// std::size_t size)`. The fuzzers build each target alone, under libFuzzer's name for it; the test
/// suite builds them all into one binary to replay the corpora and gives each its own name
/// (fuzz/Targets.cmake). It returns 0; a fault it finds is a crash (a sanitizer report, an exception
/// that escapes, or FuzzFault()).
#ifndef EARFLIP_FUZZ_ENTRY
#define EARFLIP_FUZZ_ENTRY LLVMFuzzerTestOneInput
#endif

namespace fuzzsupport {

/// The input as text, byte for byte.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

/// Stops the process at once: a property of the code under test does not hold for this input.
[[noreturn]] inline void FuzzFault() { __builtin_trap(); }

}  // namespace fuzzsupport
