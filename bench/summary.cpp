// summarize_pulse on a large pulse: 500 urgent findings and 50 blind collectors.
#include <benchmark/benchmark.h>

#include <string>

#include "watcher/summary.h"

namespace {

nlohmann::json large_pulse() {
    nlohmann::json urgent = nlohmann::json::array();
    for (int i = 0; i < 500; ++i) {
        urgent.push_back({{"id", "finding-" + std::to_string(i)},
                          {"severity", i % 50 == 0 ? "critical" : "high"},
                          {"title", "VORNA saw something odd in service number " + std::to_string(i)},
                          {"acknowledged", i % 7 == 0}});
    }
    nlohmann::json blind = nlohmann::json::array();
    for (int i = 0; i < 50; ++i) {
        blind.push_back({{"job", "collector_" + std::to_string(49 - i)}, {"label", "Collector " + std::to_string(i)}});
    }
    return {{"ok", true}, {"score", 72}, {"grade", "C"}, {"healthy", true}, {"urgent", urgent}, {"blind", blind}};
}

// The steady state: every finding and collector already known, as on each pulse after the first.
void BM_SummarizePulseSteady(benchmark::State& state) {
    auto pulse = large_pulse();
    vorna::WatchState watch;
    vorna::summarize_pulse(watch, pulse);
    for (auto _ : state) {
        auto update = vorna::summarize_pulse(watch, pulse);
        benchmark::DoNotOptimize(update);
    }
}
BENCHMARK(BM_SummarizePulseSteady);

// Every finding and collector new to a primed watcher: the most notices a pulse can raise.
void BM_SummarizePulseAllNew(benchmark::State& state) {
    auto pulse = large_pulse();
    vorna::WatchState primed;
    primed.primed = true;
    for (auto _ : state) {
        auto watch = primed;
        auto update = vorna::summarize_pulse(watch, pulse);
        benchmark::DoNotOptimize(update);
    }
}
BENCHMARK(BM_SummarizePulseAllNew);

}  // namespace
