/*
 * Hands out the held text from offset_ on, at most piece_ bytes per read when piece_ is not zero,
 * and 0 once all of it is served.
 */
#include "platform/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace vorna {

std::expected<std::size_t, IoError> MemoryByteReader::read(char* buffer, std::size_t size) {
    std::size_t n = std::min(size, bytes_.size() - offset_);
    if (piece_ != 0) n = std::min(n, piece_);
    if (n != 0) std::memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
}

}  // namespace vorna
