/*
 * Writes the Start-menu entry on a short-lived thread of its own and handles the --remove-shortcut
 * switch. A failed write is only printed. Failing to start the worker thread ends the process.
 */
#include "main/start_menu.h"

#include "api/program_identifier.h"
#include "platform/fatal.h"
#include "platform/output_line.h"
#include "platform/start_menu_entry.h"

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <system_error>
#include <thread>

namespace vorna {

void run_start_menu_worker() { run_start_menu_worker_for(std::string(program_identifier)); }

void run_start_menu_worker_for(std::string identifier) {
    // The COM apartment belongs to a worker of its own, never to the caller's thread.
    std::expected<void, std::string> outcome;
    try {
        std::thread worker(
            [&outcome, identifier = std::move(identifier)] { outcome = write_start_menu_entry(identifier); });
        // Joining before `outcome` is read keeps the reference captured by the lambda valid, and
        // the result is complete when it is read.
        worker.join();
    } catch (const std::system_error& error) {
        // fatal_error never returns, so `outcome` is not read after a failed start.
        fatal_error(std::string("failed to start the Start menu worker thread: ") + error.what());
    }
    if (!outcome) write_output_line(stderr, "Start menu entry not written: " + outcome.error());
}

int run_remove_shortcut() {
    const RemovalLine line = remove_start_menu_entry();
    write_output_line(line.to_stderr ? stderr : stdout, line.text);
    return 0;
}

}  // namespace vorna
