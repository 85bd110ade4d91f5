#pragma once

namespace vorna::runtime {

// An exception that escapes a task is a broken invariant, not a failure of the task: it ends
// the whole process at once with one report on standard error. Call only from a catch block.
[[noreturn]] void abort_on_task_exception() noexcept;

}  // namespace vorna::runtime
