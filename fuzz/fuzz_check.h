#pragma once
// What the fuzz targets share: a property check that stops the run with a message, and a byte
// source that serves the input in pieces of a size the input chooses.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/buffered_reader.h"
#include "platform/byte_reader.h"

namespace vorna::fuzz {

[[noreturn]] inline void property_failed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

// The input as text.
inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A buffered reader over `bytes`, each read of the source giving at most `piece` bytes (0: all).
inline BufferedReader reader_over(std::string_view bytes, std::size_t piece) {
    return BufferedReader(std::make_unique<MemoryByteReader>(std::string(bytes), piece));
}

}  // namespace vorna::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::vorna::fuzz::property_failed(#condition, __FILE__, __LINE__))
