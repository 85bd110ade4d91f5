/*
 * Compresses a buffer into one standard brotli stream at maximum quality, sizing the output by the
 * library's bound and trimming it afterward.
 */
#include "brotli_encode.h"

#include <brotli/encode.h>

std::string brotli_compress(std::string_view content) {
    std::size_t size = BrotliEncoderMaxCompressedSize(content.size());
    // A zero bound falls back to the input size plus 1024 bytes.
    if (size == 0) size = content.size() + 1024;
    std::string out(size, '\0');
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                               reinterpret_cast<const uint8_t*>(content.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return {};
    // The encoder writes the stream's real length back into size.
    out.resize(size);
    return out;
}
