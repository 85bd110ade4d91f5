#pragma once
// A source of bytes: a connection, or memory in tests and benchmarks.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

#include "platform/io_error.h"

namespace vorna {

class ByteReader {
public:
    virtual ~ByteReader() = default;
    // Reads at most `size` bytes; 0 means the end of the stream.
    virtual std::expected<std::size_t, IoError> read(char* buffer, std::size_t size) = 0;
};

// Serves a fixed text, optionally in pieces of at most `piece` bytes per read.
class MemoryByteReader final : public ByteReader {
public:
    explicit MemoryByteReader(std::string bytes, std::size_t piece = 0) : bytes_(std::move(bytes)), piece_(piece) {}
    std::expected<std::size_t, IoError> read(char* buffer, std::size_t size) override;

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t offset_ = 0;
};

}  // namespace vorna
