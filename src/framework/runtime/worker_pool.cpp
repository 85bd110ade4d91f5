/*
 * Runs posted jobs on a fixed set of threads that share one mutex-guarded queue. post adds a job
 * and wakes one thread, and run_worker takes jobs until stop has set stopping_ and the queue is
 * empty. running_ counts the workers that have not yet exited, so post can tell when none is left
 * to run a job.
 */
#include "framework/runtime/worker_pool.h"

#include <string>
#include <system_error>

#include "platform/fatal.h"
#include "framework/runtime/task_abort.h"
#include "platform/thread_name.h"

namespace vorna::runtime {

WorkerPool::WorkerPool(std::size_t threads, std::string thread_name) : thread_name_(std::move(thread_name)) {
    // With zero threads, posted jobs would sit unrun in the queue, so at least one thread is
    // started.
    if (threads == 0) threads = 1;
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { run_worker(); });
        } catch (const std::system_error& error) {
            // Without its workers the program cannot run a single command.
            fatal_error(std::string("failed to start a runtime worker thread: ") + error.what());
        }
    }
    std::lock_guard lock(mutex_);
    running_ = threads_.size();
}

WorkerPool::~WorkerPool() { stop(); }

void WorkerPool::post(std::function<void()> job) {
    {
        std::unique_lock lock(mutex_);
        // While stopping, a job is still queued as long as a worker is alive, since workers drain
        // the queue before exiting; only after the last one has gone does the job run here.
        if (!stopping_ || running_ > 0) {
            queue_.push_back(std::move(job));
            lock.unlock();
            wake_.notify_one();
            return;
        }
    }
    try {
        job();
    } catch (...) {
        abort_on_task_exception();
    }
}

void WorkerPool::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) {
        // A job that calls stop on a worker thread would otherwise join its own thread.
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
    }
}

void WorkerPool::run_worker() {
    set_current_thread_name(thread_name_);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping and drained
        auto job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            abort_on_task_exception();
        }
        job = nullptr;  // release what the job holds before taking the lock again
        lock.lock();
    }
    --running_;
}

}  // namespace vorna::runtime
