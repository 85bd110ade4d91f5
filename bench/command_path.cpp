// Where a command's fixed cost goes on the native side, against a loopback server in this process
// that answers every connection with a pulse of about 100 bytes: the bare exchange (what curl
// pays), then send_request (the peer check and the reply reader added), api_get (the token file and
// the JSON check), and the whole daemon_status command through the runtime (the task and pool
// hand-offs). The peer check alone, and the /proc tables it used to read, each also with a few
// thousand idle loopback connections held open here (the argument: how many).
// Linux only: the peer check's netlink lookup and the /proc tables are Linux's.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "api/command_task.h"
#include "api/http.h"
#include "api/outcome.h"
#include "api/token.h"
#include "framework/runtime/detached_task.h"
#include "framework/runtime/runtime.h"
#include "platform/peer_trust.h"
#include "platform/posix/proc_peer_owner.h"
#include "platform/socket.h"
#include "platform/socket_endpoints.h"

namespace {

using namespace std::chrono_literals;

const std::string pulse_body = R"({"blind":[],"error":"","grade":"A","healthy":true,"ok":true,"score":94,"urgent":[]})";
const std::string reply =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(pulse_body.size()) +
    "\r\nConnection: close\r\n\r\n" + pulse_body;

// A loopback listener of this process: answers each connection's request head with the pulse, or
// with `hold`, keeps the connections open without a word.
class Server {
public:
    explicit Server(bool hold = false) : hold_(hold) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4096);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~Server() {
        stop_ = true;
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
        for (int fd : held_) ::close(fd);
    }
    std::uint16_t port() const { return port_; }

private:
    void serve() {
        while (!stop_) {
            const int connection = ::accept(fd_, nullptr, nullptr);
            if (connection < 0) continue;
            if (hold_) {
                held_.push_back(connection);
                continue;
            }
            std::string head;
            char buffer[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(connection, buffer, sizeof buffer);
                if (n <= 0) break;
                head.append(buffer, static_cast<std::size_t>(n));
            }
            (void)::write(connection, reply.data(), reply.size());
            ::close(connection);
        }
    }

    bool hold_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::vector<int> held_;
};

// `count` idle connections to a server that holds them: 2 x count rows of the TCP table.
class Crowd {
public:
    explicit Crowd(int count) {
        for (int i = 0; i < count; ++i) {
            if (auto socket = vorna::connect_loopback(server_.port())) sockets_.push_back(std::move(*socket));
        }
    }

private:
    Server server_{true};
    std::vector<vorna::Socket> sockets_;
};

// The daemon's stand-in and a token file, named to the program's environment once.
struct Daemon {
    Daemon() {
        const auto dir = std::filesystem::temp_directory_path() / ("vorna-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        token_file = dir / "client.token";
        std::ofstream(token_file) << std::string(vorna::client_token_prefix)
                                  << "0123456789ab_AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-AbCde\n";
        ::setenv("VORNA_CLIENT_TOKEN_FILE", token_file.c_str(), 1);
        ::setenv("VORNA_DESKTOP_PORT", std::to_string(server.port()).c_str(), 1);
    }
    ~Daemon() { std::filesystem::remove_all(token_file.parent_path()); }

    Server server;
    std::filesystem::path token_file;
};

Daemon& daemon() {
    static Daemon instance;
    return instance;
}

void bare_exchange(benchmark::State& state) {
    const auto port = daemon().server.port();
    const std::string head = "GET /api/pulse HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    for (auto _ : state) {
        auto socket = vorna::connect_loopback(port);
        (void)socket->write_all(head);
        char buffer[4096];
        while (socket->read(buffer, sizeof buffer).value_or(0) > 0) {
        }
    }
}
BENCHMARK(bare_exchange)->Unit(benchmark::kMicrosecond);

void send_request(benchmark::State& state) {
    daemon();
    const auto token = vorna::load_client_token();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vorna::send_request("GET", "/api/pulse", *token, std::nullopt, 30s));
    }
}
BENCHMARK(send_request)->Unit(benchmark::kMicrosecond);

void api_get(benchmark::State& state) {
    daemon();
    for (auto _ : state) benchmark::DoNotOptimize(vorna::api_get("/api/pulse", 30s));
}
BENCHMARK(api_get)->Unit(benchmark::kMicrosecond);

void daemon_status_command(benchmark::State& state) {
    daemon();
    vorna::runtime::Runtime runtime;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            done = false;
        }
        vorna::start_command(runtime, vorna::CommandCall{"daemon_status",
                                                         vorna::Json::object(),
                                                         [&](vorna::CommandReply) {
                                                             std::lock_guard lock(mutex);
                                                             done = true;
                                                             answered.notify_one();
                                                         },
                                                         {}});
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
    }
}
BENCHMARK(daemon_status_command)->Unit(benchmark::kMicrosecond);

// The hand-offs alone: a task on a worker that awaits trivial work on the blocking pool, resumes on
// a worker and answers this thread, as a command does around its request.
vorna::runtime::DetachedTask hand_off_task(vorna::runtime::Runtime& runtime, std::function<void()> answer) {
    auto outcome = co_await runtime.blocking([] { return 1; });
    benchmark::DoNotOptimize(outcome);
    answer();
}

void runtime_hand_offs(benchmark::State& state) {
    vorna::runtime::Runtime runtime;
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            done = false;
        }
        runtime.spawn(hand_off_task(runtime, [&] {
            std::lock_guard lock(mutex);
            done = true;
            answered.notify_one();
        }));
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return done; });
    }
}
BENCHMARK(runtime_hand_offs)->Unit(benchmark::kMicrosecond);

// One wake-up of another thread and its answer: what each hand-off costs at least.
void thread_ping_pong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    int turn = 0;  // 1: the other thread's, 2: ours
    bool stop = false;
    std::thread other([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return turn == 1 || stop; });
            if (stop) return;
            turn = 2;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        turn = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return turn == 2; });
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    other.join();
}
BENCHMARK(thread_ping_pong)->Unit(benchmark::kMicrosecond);

void peer_check(benchmark::State& state) {
    const Crowd crowd(static_cast<int>(state.range(0)));
    Server server(true);
    const auto socket = vorna::connect_loopback(server.port());
    for (auto _ : state) benchmark::DoNotOptimize(vorna::check_token_peer(*socket));
}
BENCHMARK(peer_check)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

void proc_tables(benchmark::State& state) {
    const Crowd crowd(static_cast<int>(state.range(0)));
    Server server(true);
    const auto socket = vorna::connect_loopback(server.port());
    const auto ours = vorna::local_endpoint(*socket);
    const auto peer = vorna::remote_endpoint(*socket);
    for (auto _ : state) benchmark::DoNotOptimize(vorna::proc_peer_owner(*ours, *peer));
}
BENCHMARK(proc_tables)->Arg(0)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
