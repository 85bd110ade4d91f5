// vorna-demo-daemon: the daemon's side of the desktop app's interface, with realistic data that
// changes over time and switchable faults. scripts/demo and the tests run it; it is not the product.
//
//   vorna-demo-daemon pair --name NAME --state-dir DIR
//       Issues a client token, records it as accepted in DIR and prints it on its own line.
//   vorna-demo-daemon revoke --state-dir DIR
//       Drops every accepted token (the app then shows its pairing-refused sentence).
//   vorna-demo-daemon serve --port P --state-dir DIR [--seed N] [--scale N] [--control PORT]
//                           [--tick-ms MS] [--run-ms MS] [fault flags]
//       Serves on 127.0.0.1:P and prints "listening on 127.0.0.1:PORT" on its own line (the port
//       actually bound, so --port 0 picks a free one); with --control, then also
//       "control on 127.0.0.1:PORT". Nothing else goes to standard output.
//       --seed N      the generated data (default 1); --scale N multiplies the findings (40 per unit)
//       --tick-ms MS  time between evolution steps (default 20000; 0: only on request), walking
//                     critical, blind, recover, score-drop, score-rise, clear in turn
//       --run-ms MS   how long a collector run or a fix draft takes (default 3000)
//       fault flags: --refuse --slow SECONDS --reset-mid-body --oversized --chunked --bad-status-line
//                    --bad-header-utf8 --stream-silent --stream-non200 --error-500-json
//                    --error-500-text --revoked --stream-one-pulse
//
// Control port (loopback, only with --control; for tests):
//   POST /fault?name=NAME&on=1|0[&seconds=S]  NAME is a fault flag without "--"; S sets the slow delay
//   POST /event?name=STEP                     one evolution step now; STEP as above, or "next"
//   GET  /faults                              the faults that are on
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "api_connection.h"
#include "control_connection.h"
#include "listener.h"
#include "options.h"
#include "token_store.h"

namespace {

using namespace vorna::demo;

int run_pair(const PairOptions& options) {
    auto token = issue_token(options.state_dir, options.name);
    if (!token) {
        std::fprintf(stderr, "vorna-demo-daemon: %s\n", token.error().c_str());
        return 1;
    }
    std::printf("%s\n", token->c_str());
    return 0;
}

int run_revoke(const RevokeOptions& options) {
    auto count = revoke_tokens(options.state_dir);
    if (!count) {
        std::fprintf(stderr, "vorna-demo-daemon: %s\n", count.error().c_str());
        return 1;
    }
    std::printf("revoked %zu client tokens\n", *count);
    return 0;
}

[[noreturn]] void run_evolution(World& world, int tick_ms) {
    using Clock = std::chrono::steady_clock;
    auto next_step = Clock::now() + std::chrono::milliseconds(tick_ms);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(tick_ms > 0 && tick_ms < 100 ? tick_ms : 100));
        world.advance();
        if (tick_ms > 0 && Clock::now() >= next_step) {
            world.trigger("next");
            next_step = Clock::now() + std::chrono::milliseconds(tick_ms);
        }
    }
}

int run_serve(const ServeOptions& options) {
    std::signal(SIGPIPE, SIG_IGN);
    World world(WorldOptions{options.seed, options.scale, options.run_ms});
    FaultSet faults;
    faults.set_slow_seconds(options.slow_seconds);
    for (Fault fault : options.faults) faults.set(fault, true);

    Listener api(options.port);
    if (!api.ok()) {
        std::fprintf(stderr, "vorna-demo-daemon: cannot listen on 127.0.0.1:%u\n", unsigned(options.port));
        return 1;
    }
    Traffic traffic;
    DaemonContext context{world, faults, options.state_dir, &api, &traffic, options.pulse_ms};

    std::optional<Listener> control;
    if (options.control_port) {
        control.emplace(*options.control_port);
        if (!control->ok()) {
            std::fprintf(stderr, "vorna-demo-daemon: cannot listen on 127.0.0.1:%u\n", unsigned(*options.control_port));
            return 1;
        }
    }
    std::printf("listening on 127.0.0.1:%u\n", unsigned(api.port()));
    if (control) std::printf("control on 127.0.0.1:%u\n", unsigned(control->port()));
    std::fflush(stdout);

    if (faults.on(Fault::refuse)) api.set_refusing(true);
    std::thread([&world, tick = options.tick_ms] { run_evolution(world, tick); }).detach();
    if (control) {
        std::thread([&] { control->run([&](Socket s) { serve_control_connection(std::move(s), context); }); }).detach();
    }
    api.run([&](Socket s) { serve_api_connection(std::move(s), context); });
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    auto command = parse_command_line(args);
    if (!command) {
        std::fprintf(stderr, "vorna-demo-daemon: %s\n%s", command.error().c_str(), usage_text);
        return 2;
    }
    if (auto* pair = std::get_if<PairOptions>(&*command)) return run_pair(*pair);
    if (auto* revoke = std::get_if<RevokeOptions>(&*command)) return run_revoke(*revoke);
    return run_serve(std::get<ServeOptions>(*command));
}
