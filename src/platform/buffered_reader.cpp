/*
 * Layers a buffer over a ByteReader. start_ and end_ bound the bytes not yet consumed, and every
 * read drains them before it asks the source again. Requests at least as large as the buffer skip
 * it: read_line reads into the caller's string, read_some into the destination. Bytes that arrive
 * after a line's LF are moved back into the buffer, so later reads still see them in order.
 */
#include "platform/buffered_reader.h"

#include <algorithm>
#include <cstring>

namespace vorna {

BufferedReader::BufferedReader(std::unique_ptr<ByteReader> source, std::size_t capacity)
    : source_(std::move(source)), buffer_(capacity == 0 ? 1 : capacity) {}

std::expected<std::size_t, IoError> BufferedReader::fill() {
    // The buffer is emptied before the read, so after an error it holds no stale bytes.
    start_ = 0;
    end_ = 0;
    auto n = source_->read(buffer_.data(), buffer_.size());
    if (!n) return std::unexpected(n.error());
    end_ = *n;
    return *n;
}

std::expected<std::size_t, IoError> BufferedReader::read_line(std::string& line, std::size_t limit) {
    std::size_t taken = 0;
    while (taken < limit) {
        // This branch needs an empty buffer and room for at least a whole buffer. For example,
        // with 8192 bytes of capacity and a limit of 10000, the first pass reads up to 10000 bytes
        // straight into the line.
        if (start_ == end_ && limit - taken >= buffer_.size()) {
            // A long line: read straight into it, so its bytes are copied once.
            auto direct = read_line_directly(line, limit - taken);
            if (!direct) return std::unexpected(direct.error());
            taken += direct->count;
            // A count of 0 is the end of the stream. A read without LF leaves nothing buffered, so
            // the loop goes on, directly again or through fill.
            if (direct->count == 0 || direct->ended) break;
            continue;
        }
        if (start_ == end_) {
            auto n = fill();
            if (!n) return std::unexpected(n.error());
            if (*n == 0) break;
        }
        // The limit caps the search, so a line longer than the limit stops with taken equal to the
        // limit and its remaining bytes stay buffered.
        const std::size_t available = std::min(end_ - start_, limit - taken);
        const char* begin = buffer_.data() + start_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
        const std::size_t count = lf ? static_cast<std::size_t>(lf - begin) + 1 : available;
        line.append(begin, count);
        start_ += count;
        taken += count;
        if (lf) break;
    }
    return taken;
}

std::expected<BufferedReader::DirectRead, IoError> BufferedReader::read_line_directly(std::string& line,
                                                                                      std::size_t limit) {
    std::expected<DirectRead, IoError> result = DirectRead{};
    const std::size_t old_size = line.size();
    // no zero-filling of the room the read is about to overwrite
    line.resize_and_overwrite(old_size + limit, [&](char* data, std::size_t) {
        auto n = source_->read(data + old_size, limit);
        if (!n) {
            result = std::unexpected(n.error());
            return old_size;
        }
        const char* begin = data + old_size;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', *n));
        const std::size_t count = lf ? static_cast<std::size_t>(lf - begin) + 1 : *n;
        // bytes after the line's end stay for the next read
        const std::size_t rest = *n - count;
        if (rest > 0) {
            // The leftover exceeds the capacity only when the limit was larger than the buffer.
            // For example, with 8192 bytes of capacity, 12000 bytes read and the LF at index 99,
            // count is 100 and rest is 11900, so the buffer grows to 11900 and keeps that size.
            if (rest > buffer_.size()) buffer_.resize(rest);
            std::memcpy(buffer_.data(), begin + count, rest);
            start_ = 0;
            end_ = rest;
        }
        result = DirectRead{count, lf != nullptr};
        return old_size + count;
    });
    return result;
}

std::expected<void, IoError> BufferedReader::read_exact(char* destination, std::size_t size) {
    while (size > 0) {
        auto n = read_some(destination, size);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) {
            // size is above zero here, so a result of 0 means the stream ended early.
            return std::unexpected(IoError{IoErrorKind::unexpected_eof, "failed to fill whole buffer"});
        }
        destination += *n;
        size -= *n;
    }
    return {};
}

std::expected<std::size_t, IoError> BufferedReader::read_to_end(std::string& out, std::size_t limit) {
    std::size_t taken = 0;
    // Large reads go straight into the output, past the buffer.
    constexpr std::size_t chunk = 65536;
    while (taken < limit) {
        const std::size_t want = std::min(chunk, limit - taken);
        const std::size_t old_size = out.size();
        // The string grows by the full chunk first, then shrinks to the bytes actually read. After
        // an error it goes back to its old size.
        out.resize(old_size + want);
        auto n = read_some(out.data() + old_size, want);
        if (!n) {
            out.resize(old_size);
            return std::unexpected(n.error());
        }
        out.resize(old_size + *n);
        if (*n == 0) break;
        taken += *n;
    }
    return taken;
}

std::expected<std::size_t, IoError> BufferedReader::read_some(char* destination, std::size_t size) {
    if (size == 0) return std::size_t{0};
    if (start_ != end_) {
        const std::size_t n = std::min(size, end_ - start_);
        std::memcpy(destination, buffer_.data() + start_, n);
        start_ += n;
        return n;
    }
    // A request at least as large as the buffer skips it and its extra copy. Smaller ones fill the
    // buffer first, so the next small reads come from memory.
    if (size >= buffer_.size()) return source_->read(destination, size);
    auto n = fill();
    if (!n) return std::unexpected(n.error());
    const std::size_t count = std::min(size, end_ - start_);
    std::memcpy(destination, buffer_.data() + start_, count);
    start_ += count;
    return count;
}

}  // namespace vorna
