/*
 * Rethrows the exception being handled to read its message, then ends the process through
 * fatal_error; an exception not derived from std::exception is reported as unknown error.
 */
#include "framework/runtime/task_abort.h"

#include <exception>
#include <string>

#include "platform/fatal.h"

namespace vorna::runtime {

void abort_on_task_exception() noexcept {
    const char* what = "unknown error";
    try {
        throw;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
    }
    fatal_error(std::string("a task of the async runtime ended with an unhandled error: ") + what);
}

}  // namespace vorna::runtime
