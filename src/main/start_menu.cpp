#include "main/start_menu.h"

#include "api/program_identifier.h"
#include "platform/fatal.h"
#include "platform/start_menu_entry.h"

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace vorna {
namespace {

// The line ends in a single line feed on every platform.
void write_line(std::FILE* stream, const std::string& line) {
#ifdef _WIN32
    std::fflush(stream);
    _setmode(_fileno(stream), _O_BINARY);
#endif
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

}  // namespace

void run_start_menu_worker() { run_start_menu_worker_for(std::string(program_identifier)); }

void run_start_menu_worker_for(std::string identifier) {
    // The COM apartment belongs to a worker of its own, never to the caller's thread.
    std::expected<void, std::string> outcome;
    try {
        std::thread worker(
            [&outcome, identifier = std::move(identifier)] { outcome = write_start_menu_entry(identifier); });
        worker.join();
    } catch (const std::system_error& error) {
        fatal_error(std::string("failed to start the Start menu worker thread: ") + error.what());
    }
    if (!outcome) write_line(stderr, "Start menu entry not written: " + outcome.error());
}

int run_remove_shortcut() {
    const RemovalLine line = remove_start_menu_entry();
    write_line(line.to_stderr ? stderr : stdout, line.text);
    return 0;
}

}  // namespace vorna
