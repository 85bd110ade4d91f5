#pragma once
// The length of a text's leading run of ASCII bytes: the fast path of UTF-8 validation, which
// the stream and reply readers run over every line.

#include <cstddef>

namespace vorna {

std::size_t ascii_run_length(const char* data, std::size_t size);

}  // namespace vorna
