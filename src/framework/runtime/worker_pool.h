#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorna::runtime {

// A fixed set of threads that run short jobs: detached tasks and the resumption of tasks whose
// blocking work has ended. Jobs must not block; blocking work belongs to the BlockingPool.
class WorkerPool {
public:
    WorkerPool(std::size_t threads, std::string thread_name);
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job for any worker. Once the pool has stopped, the job runs on the caller's
    // thread instead, so no job is ever dropped.
    void post(std::function<void()> job);

    // Runs every queued job (also those posted meanwhile), then ends the threads. Idempotent.
    void stop();

private:
    void run_worker();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::string thread_name_;
    bool stopping_ = false;
    std::size_t running_ = 0;
};

}  // namespace vorna::runtime
