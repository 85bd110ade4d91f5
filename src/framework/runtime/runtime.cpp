/*
 * Wires a worker pool and a blocking pool into one runtime: spawned tasks and coroutine
 * resumptions go to the workers, blocking jobs go to the blocking pool, and shutdown stops the
 * blocking pool before the workers.
 */
#include "framework/runtime/runtime.h"

#include <algorithm>
#include <thread>

namespace vorna::runtime {

namespace {

// Zero asks for the default, one worker per hardware thread but at least two; hardware_concurrency
// may report 0, which also gives 2.
std::size_t worker_count(std::size_t asked) {
    if (asked != 0) return asked;
    return std::max<std::size_t>(2, std::thread::hardware_concurrency());
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : blocking_(std::move(options.blocking)), workers_(worker_count(options.worker_threads), "vorna-worker") {}

Runtime::~Runtime() { shutdown(); }

void Runtime::spawn(DetachedTask task) {
    // Releasing keeps the DetachedTask's destructor from destroying the frame, which frees itself
    // when the coroutine ends.
    std::coroutine_handle<> handle = task.release();
    workers_.post([handle] { handle.resume(); });
}

void Runtime::spawn(std::function<void()> task) { workers_.post(std::move(task)); }

void Runtime::spawn_blocking(BlockingJob job) { blocking_.submit(std::move(job)); }

void Runtime::resume_on_worker(std::coroutine_handle<> handle) {
    workers_.post([handle] { handle.resume(); });
}

void Runtime::shutdown() {
    // Blocking work first: its end resumes tasks, which need the workers.
    blocking_.shutdown();
    workers_.stop();
}

std::size_t Runtime::blocking_thread_count() const { return blocking_.thread_count(); }

Runtime& shared_runtime() {
    static Runtime* const runtime = new Runtime();
    return *runtime;
}

}  // namespace vorna::runtime
