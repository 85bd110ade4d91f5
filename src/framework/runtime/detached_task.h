#pragma once

#include <coroutine>
#include <utility>

#include "framework/runtime/task_abort.h"

namespace vorna::runtime {

// A coroutine that nobody awaits: created suspended, started by Runtime::spawn, and gone once
// it ends. A DetachedTask that is never spawned is destroyed without running.
class DetachedTask {
public:
    struct promise_type {
        DetachedTask get_return_object() noexcept {
            return DetachedTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { abort_on_task_exception(); }
    };

    DetachedTask(DetachedTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    DetachedTask& operator=(DetachedTask&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~DetachedTask() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to whoever will resume it.
    std::coroutine_handle<> release() noexcept { return std::exchange(handle_, {}); }

private:
    explicit DetachedTask(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace vorna::runtime
