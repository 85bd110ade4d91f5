#pragma once
// One of the program's own lines on standard output or standard error.

#include <cstdio>
#include <string_view>

namespace vorna {

// Writes `line` and a single line feed (no carriage return, on every platform) to `stream` and
// flushes it. A stream with nowhere to go takes nothing and the process goes on: a pipe whose
// reader has gone raises no signal, and a stream without a descriptor (a Windows program started
// without a console) is not touched.
void write_output_line(std::FILE* stream, std::string_view line);

}  // namespace vorna
