/*
 * Runs `work` on a separate thread named vorna-config with a larger stack, and blocks the caller
 * until that thread has ended.
 */
#include "framework/qt/config_thread.h"

#include <QThread>

#include <atomic>
#include <memory>

#include "platform/fatal.h"

namespace vorna::qt {

void run_on_config_thread(std::function<void()> work) {
    constexpr unsigned config_thread_stack_size = 8u * 1024u * 1024u;
    std::atomic<bool> ran = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        ran = true;
        work();
    }));
    thread->setObjectName(QStringLiteral("vorna-config"));
    thread->setStackSize(config_thread_stack_size);
    thread->start();
    // wait() also returns true for a thread that never started, so only `ran` shows that the work
    // actually began.
    if (!thread->wait() || !ran) fatal_error("failed to start the configuration thread");
}

}  // namespace vorna::qt
