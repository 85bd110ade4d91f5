#pragma once

#include <coroutine>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "framework/runtime/blocking_pool.h"
#include "framework/runtime/detached_task.h"
#include "framework/runtime/task_failure.h"
#include "framework/runtime/worker_pool.h"

namespace vorna::runtime {

struct RuntimeOptions {
    // 0: one per hardware thread, at least two.
    std::size_t worker_threads = 0;
    BlockingPoolOptions blocking;
};

class Runtime;

// Awaiting it runs `work` on the blocking pool; the awaiting coroutine is suspended meanwhile
// (it holds no worker) and resumes on a worker with the work's result, or with the failure
// when the pool could not run the work.
template <class Work>
class BlockingAwaiter {
public:
    using Result = std::invoke_result_t<Work&>;

    BlockingAwaiter(Runtime& runtime, Work work) : runtime_(&runtime), work_(std::move(work)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting);
    std::expected<Result, TaskFailure> await_resume() { return std::move(*outcome_); }

private:
    Runtime* runtime_;
    Work work_;
    std::optional<std::expected<Result, TaskFailure>> outcome_;
};

// Worker threads for tasks, and a pool for blocking work that tasks await.
class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();

    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Starts a task that runs on its own on the worker threads.
    void spawn(DetachedTask task);
    void spawn(std::function<void()> task);

    // Runs work on the blocking pool without waiting for it; see BlockingJob.
    void spawn_blocking(BlockingJob job);

    // `co_await runtime.blocking(work)` inside a task: see BlockingAwaiter.
    template <class Work>
    BlockingAwaiter<std::decay_t<Work>> blocking(Work&& work) {
        return BlockingAwaiter<std::decay_t<Work>>(*this, std::forward<Work>(work));
    }

    // Cancels blocking work not yet started, waits for the running work and then for the
    // workers to finish every queued job. Idempotent; the destructor calls it.
    void shutdown();

    std::size_t blocking_thread_count() const;

    // Resumes a suspended coroutine on a worker.
    void resume_on_worker(std::coroutine_handle<> handle);

private:
    BlockingPool blocking_;
    WorkerPool workers_;
};

// The process's runtime, started on first use and kept until the process ends (never shut
// down: blocking work may be waiting on a socket when the program quits).
Runtime& shared_runtime();

template <class Work>
void BlockingAwaiter<Work>::await_suspend(std::coroutine_handle<> awaiting) {
    // The work moves onto the pool thread. Nothing may touch the awaiter after `awaiting` has
    // been handed to a worker: the coroutine may already have resumed and ended.
    Runtime* runtime = runtime_;
    runtime->spawn_blocking(BlockingJob{
        .run =
            [this, runtime, awaiting, work = std::move(work_)]() mutable {
                outcome_.emplace(work());
                runtime->resume_on_worker(awaiting);
            },
        .cancel =
            [this, runtime, awaiting](TaskFailure failure) {
                outcome_.emplace(std::unexpected(std::move(failure)));
                runtime->resume_on_worker(awaiting);
            },
    });
}

}  // namespace vorna::runtime
