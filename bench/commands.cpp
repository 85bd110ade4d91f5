// Costs of the command path that do not involve the daemon: matching a name, and a whole call
// through the runtime that ends at its argument check (decode, check, answer).

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

#include "api/command_table.h"
#include "api/command_task.h"
#include "api/json.h"
#include "framework/runtime/runtime.h"

namespace {

void match_name(benchmark::State& state) {
    const std::string_view names[] = {"daemon_state", "run_collector", "answer_question", "not_a_command"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorna::find_command(names[i++ % 4]));
    }
}
BENCHMARK(match_name);

void refused_call_round_trip(benchmark::State& state) {
    vorna::runtime::Runtime runtime;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    const vorna::Json args = {{"job", "Not-A-Job"}};
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            done = false;
        }
        vorna::start_command(runtime, vorna::CommandCall{"run_collector", args, [&](vorna::CommandReply) {
                                                             std::lock_guard lock(mutex);
                                                             done = true;
                                                             answered.notify_one();
                                                         }});
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
    }
}
BENCHMARK(refused_call_round_trip);

}  // namespace
