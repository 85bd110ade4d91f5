#include "framework/runtime/task_abort.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace vorna::runtime {

void abort_on_task_exception() noexcept {
    const char* what = "unknown error";
    try {
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    std::fprintf(stderr, "a task of the async runtime ended with an unhandled error: %s\n", what);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace vorna::runtime
