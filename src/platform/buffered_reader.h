#pragma once
// A read buffer over a byte source, shared by the reply reader and the event-stream reader:
// bytes that arrive together with the header section stay in the buffer for the body.

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "platform/byte_reader.h"
#include "platform/io_error.h"

namespace vorna {

inline constexpr std::size_t default_read_buffer_size = 8192;

class BufferedReader {
public:
    explicit BufferedReader(std::unique_ptr<ByteReader> source, std::size_t capacity = default_read_buffer_size);
    BufferedReader(BufferedReader&&) noexcept = default;
    BufferedReader& operator=(BufferedReader&&) noexcept = default;

    // Appends bytes up to and including the first LF, at most `limit` bytes, stopping early at the
    // end of the stream. Gives the number of bytes appended (0 at the end of the stream). A result
    // equal to `limit` whose last byte is not LF means the line went on.
    std::expected<std::size_t, IoError> read_line(std::string& line, std::size_t limit);

    // Fills exactly `size` bytes; a stream that ends sooner gives unexpected_eof with the text
    // "failed to fill whole buffer".
    std::expected<void, IoError> read_exact(char* destination, std::size_t size);

    // Appends bytes until the end of the stream, at most `limit` bytes; gives the count appended.
    std::expected<std::size_t, IoError> read_to_end(std::string& out, std::size_t limit);

    // Some bytes: from the buffer if it holds any, else one read of the source. 0 at the end.
    std::expected<std::size_t, IoError> read_some(char* destination, std::size_t size);

    // The bytes already buffered and not yet consumed.
    std::size_t buffered() const { return end_ - start_; }

    ByteReader& source() { return *source_; }

private:
    struct DirectRead {
        std::size_t count = 0;  // bytes appended, 0 at the end of the stream
        bool ended = false;     // the last of them is the line's LF
    };
    std::expected<std::size_t, IoError> fill();
    // One read of the source into the line itself, at most `limit` bytes.
    std::expected<DirectRead, IoError> read_line_directly(std::string& line, std::size_t limit);

    std::unique_ptr<ByteReader> source_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

}  // namespace vorna
