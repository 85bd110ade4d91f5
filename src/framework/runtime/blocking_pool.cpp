/*
 * Runs blocking jobs on detached threads that are started on demand up to max_threads and end
 * after idling for keep_alive. submit starts a thread with the job as its first, or queues it for
 * a waiting thread; each thread then takes queued jobs under the shared mutex. shutdown stops new
 * work, cancels queued jobs, wakes idle threads and waits until the thread count is zero, letting
 * running jobs finish. A job's exception goes to abort_on_task_exception.
 */
#include "framework/runtime/blocking_pool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "framework/runtime/task_abort.h"
#include "platform/thread_name.h"

namespace vorna::runtime {

namespace {

const char* const shutting_down_text = "the task was cancelled because the runtime is shutting down";

void run_job(BlockingJob& job) {
    try {
        job.run();
    } catch (...) {
        abort_on_task_exception();
    }
}

}  // namespace

// Shared with every pool thread, so that a thread finishing after the pool object is gone
// still has its mutex and counters.
struct BlockingPool::State {
    BlockingPoolOptions options;
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable all_ended;
    std::deque<BlockingJob> queue;
    std::size_t threads = 0;
    std::size_t idle = 0;
    bool stopping = false;
};

namespace {

void run_pool_thread(std::shared_ptr<BlockingPool::State> state, std::shared_ptr<BlockingJob> first) {
    set_current_thread_name(state->options.thread_name);
    run_job(*first);
    // This thread's reference is dropped before the loop, which can last until keep_alive runs
    // out.
    first.reset();

    std::unique_lock lock(state->mutex);
    for (;;) {
        if (state->queue.empty()) {
            if (state->stopping) break;
            // Counted as idle while waiting, so submit queues for it instead of starting a thread.
            ++state->idle;
            const auto deadline = std::chrono::steady_clock::now() + state->options.keep_alive;
            const bool woken =
                state->work.wait_until(lock, deadline, [&] { return state->stopping || !state->queue.empty(); });
            --state->idle;
            // wait_until with a predicate returns false only when the deadline passed with nothing
            // to do.
            if (!woken) break;  // idle for the whole keep-alive
            continue;
        }
        BlockingJob job = std::move(state->queue.front());
        state->queue.pop_front();
        lock.unlock();
        run_job(job);
        // The finished job is destroyed outside the lock.
        job = {};
        lock.lock();
    }
    // The last thread to end wakes shutdown.
    if (--state->threads == 0) state->all_ended.notify_all();
}

}  // namespace

BlockingPool::BlockingPool(BlockingPoolOptions options) : state_(std::make_shared<State>()) {
    state_->options = std::move(options);
}

BlockingPool::~BlockingPool() { shutdown(); }

void BlockingPool::submit(BlockingJob job) {
    std::unique_lock lock(state_->mutex);
    if (state_->stopping) {
        lock.unlock();
        job.cancel(TaskFailure{shutting_down_text});
        return;
    }
    // An idle thread that no queued job has claimed yet takes it.
    if (state_->idle > state_->queue.size() || state_->threads >= state_->options.max_threads) {
        state_->queue.push_back(std::move(job));
        lock.unlock();
        state_->work.notify_one();
        return;
    }
    // Counted before unlocking, so a concurrent submit counts it against max_threads and shutdown
    // waits for it.
    ++state_->threads;
    lock.unlock();

    // Shared, so the job still exists here to be cancelled if the thread cannot start.
    auto first = std::make_shared<BlockingJob>(std::move(job));
    try {
        std::thread(run_pool_thread, state_, first).detach();
    } catch (const std::system_error& error) {
        lock.lock();
        // Undoes the count, which may wake a waiting shutdown.
        if (--state_->threads == 0) state_->all_ended.notify_all();
        lock.unlock();
        first->cancel(TaskFailure{std::string("no thread could be started for the blocking task: ") + error.what()});
    }
}

void BlockingPool::shutdown() {
    std::deque<BlockingJob> not_started;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        not_started.swap(state_->queue);
    }
    state_->work.notify_all();
    // Cancelled outside the lock, after stopping makes submit refuse new jobs.
    for (auto& job : not_started) job.cancel(TaskFailure{shutting_down_text});

    std::unique_lock lock(state_->mutex);
    // A second call, as from the destructor, finds no threads and returns at once.
    state_->all_ended.wait(lock, [&] { return state_->threads == 0; });
}

std::size_t BlockingPool::thread_count() const {
    std::lock_guard lock(state_->mutex);
    return state_->threads;
}

}  // namespace vorna::runtime
