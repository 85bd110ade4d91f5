#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "framework/runtime/task_failure.h"

namespace vorna::runtime {

// One piece of blocking work. Exactly one of the two is called: `run` on a pool thread, or
// `cancel` with the reason when the work cannot run (the pool is shutting down, or no thread
// could be started for it).
struct BlockingJob {
    std::function<void()> run;
    std::function<void(TaskFailure)> cancel;
};

struct BlockingPoolOptions {
    // A high ceiling against runaway thread creation, not a working limit: a job waits for a
    // free thread only once this many are busy.
    std::size_t max_threads = 512;
    // How long a thread without work stays before it ends.
    std::chrono::milliseconds keep_alive{10'000};
    std::string thread_name = "vorna-blocking";
};

// Threads for work that blocks (socket waits bounded only by their time-outs). A job never
// waits behind another while the ceiling is not reached: when no thread is idle, a new one is
// started for it. Idle threads end after the keep-alive.
class BlockingPool {
public:
    explicit BlockingPool(BlockingPoolOptions options = {});
    ~BlockingPool();

    BlockingPool(const BlockingPool&) = delete;
    BlockingPool& operator=(const BlockingPool&) = delete;

    void submit(BlockingJob job);

    // Cancels the jobs that have not started, waits for the running ones to end, and refuses
    // (cancels) every later job. Idempotent.
    void shutdown();

    std::size_t thread_count() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace vorna::runtime
