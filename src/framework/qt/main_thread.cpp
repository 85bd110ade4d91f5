/*
 * Runs functions on the thread that owns the QCoreApplication instance, which is looked up on
 * every call. When no application exists, each helper reports false.
 */
#include "framework/qt/main_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace vorna::qt {

bool on_main_thread() {
    auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

bool run_on_main_thread_and_wait(std::function<void()> work) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    // The work runs directly here because a blocking queued call aimed at the caller's own thread
    // would deadlock.
    if (QThread::currentThread() == app->thread()) {
        work();
        return true;
    }
    // Returns false when Qt cannot queue the call.
    return QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
}

bool post_to_main_thread(std::function<void()> work) {
    auto* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    return QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace vorna::qt
