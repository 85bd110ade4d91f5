/*
 * A lazily started coroutine with a single awaiter. Awaiting a Task stores the awaiter's handle in
 * the promise and transfers control to the Task's frame. At the end, final_suspend transfers
 * straight back to that awaiter, and await_resume moves out the value set by co_return. The frame
 * stays suspended at its end and is destroyed by the Task object, so the Task must outlive the
 * await.
 */
#pragma once

#include <coroutine>
#include <optional>
#include <utility>

#include "framework/runtime/task_abort.h"

namespace vorna::runtime {

// An asynchronous operation that yields a T: it starts when awaited and resumes its awaiter,
// on whatever thread it ends, with the value.
template <class T>
class [[nodiscard]] Task {
public:
    struct promise_type {
        std::optional<T> value;
        std::coroutine_handle<> continuation;

        Task get_return_object() noexcept { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct ResumeAwaiter {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    auto next = self.promise().continuation;
                    // With no awaiter, the frame stays suspended at its end, and noop_coroutine
                    // hands control back to whoever resumed it.
                    return next ? next : std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return ResumeAwaiter{};
        }
        template <class U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
        void unhandled_exception() noexcept { abort_on_task_exception(); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&&) = delete;
    ~Task() {
        if (handle_) handle_.destroy();
    }

    bool await_ready() const noexcept { return false; }
    // Returning the handle resumes the Task's coroutine directly on this thread, without a nested
    // call.
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
        handle_.promise().continuation = awaiter;
        return handle_;
    }
    T await_resume() { return std::move(*handle_.promise().value); }

private:
    explicit Task(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace vorna::runtime
