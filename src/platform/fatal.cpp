/*
 * Prints the report to standard error and flushes it, since _Exit skips stdio flushing and
 * destructors.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace vorna {

void fatal_error(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace vorna
