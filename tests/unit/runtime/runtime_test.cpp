/*
 * Exercises the Runtime's worker threads, which run spawned functions and coroutines, and its
 * blocking pool, which grows to run awaited blocking work and drops idle threads after keep_alive.
 * Coroutines hand work to the pool through runtime.blocking(), and its awaiter resumes them with a
 * std::expected<int, TaskFailure>. Results travel back to the test thread through std::promise,
 * and every wait is bounded. Shutdown must turn queued blocking work that never started into a
 * reported failure.
 */
#include "framework/runtime/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/runtime/task.h"

namespace vorna::runtime {
namespace {

using namespace std::chrono_literals;

// A gate that opens once `expected` parties have arrived; waits are bounded so that a fault
// fails the test instead of hanging it.
class Rendezvous {
public:
    explicit Rendezvous(int expected) : expected_(expected) {}
    // Returns true once all expected parties have arrived, or false if limit passes first. A party
    // arriving after the gate opened returns true at once.
    bool arrive_and_wait(std::chrono::milliseconds limit = 5s) {
        std::unique_lock lock(mutex_);
        // The party that brings the count up to expected wakes the others; the predicate also
        // covers spurious wakeups.
        if (++arrived_ >= expected_) all_.notify_all();
        return all_.wait_for(lock, limit, [&] { return arrived_ >= expected_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable all_;
    int expected_;
    // Read and changed only under mutex_, as the condition wait requires.
    int arrived_ = 0;
};

// Only these three settings differ from the defaults. A max_blocking of 1 lets one job fill the
// blocking pool.
RuntimeOptions options(std::size_t workers, std::size_t max_blocking = 512,
                       std::chrono::milliseconds keep_alive = 10s) {
    RuntimeOptions result;
    result.worker_threads = workers;
    result.blocking.max_threads = max_blocking;
    result.blocking.keep_alive = keep_alive;
    return result;
}

// Runs work on the blocking pool, then publishes whatever the awaiter yields, errors included, so
// the test can tell success from failure. done must outlive the coroutine.
DetachedTask await_blocking_then_report(Runtime& runtime, std::function<int()> work,
                                        std::promise<std::expected<int, TaskFailure>>* done) {
    auto awaiter = runtime.blocking(std::move(work));
    auto outcome = co_await awaiter;
    done->set_value(std::move(outcome));
}

TEST(Runtime, SpawnedFunctionRunsOnAWorkerThread) {
    Runtime runtime(options(2));
    std::promise<std::thread::id> ran_on;
    runtime.spawn([&] { ran_on.set_value(std::this_thread::get_id()); });
    auto future = ran_on.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    // A different thread id shows spawn does not run the function inline on the caller.
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

TEST(Runtime, AwaitedBlockingWorkYieldsItsResult) {
    Runtime runtime(options(1));
    std::promise<std::expected<int, TaskFailure>> done;
    runtime.spawn(await_blocking_then_report(
        runtime, [] { return 42; }, &done));
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    auto outcome = future.get();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, 42);
}

// With a single worker, 32 tasks can only all reach their blocking work at the same time when
// awaiting it frees the worker and the pool starts a thread for each.
TEST(Runtime, AwaitingBlockingWorkHoldsNoWorkerAndThePoolGrows) {
    constexpr int tasks = 32;
    Runtime runtime(options(1));
    Rendezvous all_blocked(tasks);
    std::atomic<int> met{0};
    std::vector<std::promise<std::expected<int, TaskFailure>>> done(tasks);
    for (int i = 0; i < tasks; ++i) {
        runtime.spawn(await_blocking_then_report(
            runtime,
            [&, i] {
                // Each task waits here until all 32 are inside their blocking work at once. met
                // counts only arrivals that saw the gate open, so a pool that never reached 32
                // threads leaves met short after the 5 s limit.
                if (all_blocked.arrive_and_wait()) ++met;
                return i;
            },
            &done[i]));
    }
    // Results are checked in index order; each equal to i shows every promise got its own task's
    // value.
    for (int i = 0; i < tasks; ++i) {
        auto future = done[i].get_future();
        ASSERT_EQ(future.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(future.get().value(), i);
    }
    EXPECT_EQ(met.load(), tasks);
}

TEST(Runtime, IdleBlockingThreadsAreReaped) {
    // A keep_alive of 20 ms lets idle blocking threads go well inside the 5 s polling window
    // below.
    Runtime runtime(options(1, 512, 20ms));
    // The two jobs wait for each other, so the pool must run them on two threads at the same time.
    Rendezvous both(2);
    std::promise<void> first, second;
    runtime.spawn_blocking({.run =
                                [&] {
                                    both.arrive_and_wait();
                                    first.set_value();
                                },
                            .cancel = {}});
    runtime.spawn_blocking({.run =
                                [&] {
                                    both.arrive_and_wait();
                                    second.set_value();
                                },
                            .cancel = {}});
    ASSERT_EQ(first.get_future().wait_for(5s), std::future_status::ready);
    ASSERT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    // Polled instead of a fixed sleep, since the threads are only reaped at some point after
    // keep_alive runs out.
    while (runtime.blocking_thread_count() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(runtime.blocking_thread_count(), 0u);
}

TEST(Runtime, WorkNotStartedAtShutdownIsReportedAsFailed) {
    // At most one blocking thread, so while the first job holds it, the second task's blocking
    // work can only wait in the queue.
    Runtime runtime(options(1, 1));
    std::promise<void> release_first;
    std::promise<void> first_started;
    runtime.spawn_blocking({.run =
                                [&] {
                                    first_started.set_value();
                                    release_first.get_future().wait();
                                },
                            .cancel = {}});
    // Waiting for the start makes sure the first job, not the later work, holds the single thread.
    ASSERT_EQ(first_started.get_future().wait_for(5s), std::future_status::ready);

    std::promise<std::expected<int, TaskFailure>> second;
    runtime.spawn(await_blocking_then_report(
        runtime, [] { return 1; }, &second));
    // shutdown is called from another thread, so this thread stays free to check the queued work's
    // outcome and then release the first job.
    std::thread stopper([&] { runtime.shutdown(); });

    auto future = second.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    auto outcome = future.get();
    ASSERT_FALSE(outcome.has_value());
    // The failure must carry a description, not just an empty error.
    EXPECT_FALSE(outcome.error().description.empty());

    // Only now can the first job end; the join then waits for shutdown to return.
    release_first.set_value();
    stopper.join();
}

// Turns a failed outcome into -1, so the awaiting coroutine receives a plain int.
Task<int> doubled_on_pool(Runtime& runtime, int value) {
    auto awaiter = runtime.blocking([value] { return value * 2; });
    auto outcome = co_await awaiter;
    co_return outcome.value_or(-1);
}

// Awaiting a Task from a DetachedTask checks that the inner co_return value reaches its awaiter:
// 21 doubled gives 42.
DetachedTask report_doubled(Runtime& runtime, int value, std::promise<int>* done) {
    int result = co_await doubled_on_pool(runtime, value);
    done->set_value(result);
}

TEST(Runtime, TaskYieldsItsValueToItsAwaiter) {
    Runtime runtime(options(2));
    std::promise<int> done;
    runtime.spawn(report_doubled(runtime, 21, &done));
    auto future = done.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(future.get(), 42);
}

}  // namespace
}  // namespace vorna::runtime
