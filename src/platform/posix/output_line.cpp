#include "platform/output_line.h"

#include <pthread.h>
#include <signal.h>

#include <ctime>

namespace vorna {

void write_output_line(std::FILE* stream, std::string_view line) {
    // A pipe whose reader has gone answers with SIGPIPE, which ends the process: the signal is held
    // for this thread while writing, and one that the writing raised is taken before it is let
    // through again, so the write only fails (EPIPE).
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    sigset_t pending;
    sigpending(&pending);
    const bool pending_before = sigismember(&pending, SIGPIPE) == 1;

    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);

    sigpending(&pending);
    if (!pending_before && sigismember(&pending, SIGPIPE) == 1) {
        const timespec no_wait{};
        (void)sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace vorna
