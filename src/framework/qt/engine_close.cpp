#include "framework/qt/engine_close.h"

#include <QWebEngineProfile>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "framework/qt/application.h"
#include "platform/thread_name.h"

// Qt's own routines for the end of the application, which QApplication's destructor runs first; the
// web engine's shutdown is one of them. Exported by QtCore without a public declaration.
void qt_call_post_routines();

namespace vorna::qt {
namespace {

// Ends the process with `status` unless `done` is called within the limit.
class CloseDeadline {
public:
    bool start(int status, std::chrono::milliseconds limit) {
        auto state = state_;
        return start_named_thread("vorna-exit",
                                  [state, status, limit] {
                                      std::unique_lock lock(state->mutex);
                                      if (state->cv.wait_for(lock, limit, [&] { return state->done; })) return;
                                      std::fflush(stdout);
                                      std::fflush(stderr);
                                      std::_Exit(status);
                                  })
            .has_value();
    }

    void done() {
        {
            std::lock_guard lock(state_->mutex);
            state_->done = true;
        }
        state_->cv.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

void close_engine(QtApp& app, QWebEngineProfile* profile, int status, std::chrono::milliseconds limit) {
    CloseDeadline deadline;
    // without its guard the close could hang the exit: end as before, at once
    if (!deadline.start(status, limit)) return;
    app.close_windows();
    delete profile;
    qt_call_post_routines();
    deadline.done();
}

}  // namespace vorna::qt
