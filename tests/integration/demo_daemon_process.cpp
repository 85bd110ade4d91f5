/*
 * Runs the demo daemon program with posix_spawn, reading its standard output through a pipe.
 * run_demo_daemon runs one command to its end and returns the output. DemoDaemon first pairs to
 * obtain a token and writes it to the client token file. It then starts serve and reads the two
 * announced ports from the first two output lines. Faults and events are plain HTTP POSTs to the
 * control port, and the answer's status code is returned.
 */
#include "demo_daemon_process.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/scripted_peer.h"

// Passed to posix_spawn, so the child starts with this process's environment as it stands at spawn
// time.
extern char** environ;

namespace vorna::test_support {
namespace {

struct Spawned {
    int pid = -1;
    int out = -1;  // read end of the child's standard output
};

Spawned spawn_daemon(const std::vector<std::string>& args) {
    int pipe_fds[2];
    // O_CLOEXEC closes both pipe ends in the child on exec, except the copy made onto its standard
    // output. On failure the empty Spawned has pid -1.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    std::vector<std::string> all{VORNA_DEMO_DAEMON_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (rc != 0) {
        ::close(pipe_fds[0]);
        return {};
    }
    return {pid, pipe_fds[0]};
}

// One line from the descriptor, waiting at most `wait` in all.
std::optional<std::string> read_line(int fd, std::chrono::milliseconds wait) {
    // One deadline covers the whole line. A poll that times out or fails loops back, and the
    // deadline check ends the wait.
    auto deadline = std::chrono::steady_clock::now() + wait;
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char c;
        // The descriptor is read one byte at a time, so nothing after the newline is taken from
        // the pipe.
        ssize_t n = ::read(fd, &c, 1);
        // End of file or a read error gives nothing, including for a partial line without a
        // newline.
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

std::uint16_t port_after(const std::optional<std::string>& line, const std::string& prefix) {
    if (!line || !line->starts_with(prefix)) return 0;
    return static_cast<std::uint16_t>(std::stoi(line->substr(prefix.size())));
}

}  // namespace

std::optional<std::string> run_demo_daemon(const std::vector<std::string>& args) {
    Spawned child = spawn_daemon(args);
    if (child.pid <= 0) return std::nullopt;
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(child.out, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    ::close(child.out);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // A nonzero exit, or an end by a signal, gives nothing.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

DemoDaemon::DemoDaemon(std::vector<std::string> extra_args) {
    auto paired = run_demo_daemon({"pair", "--name", "desktop", "--state-dir", state_.path().string()});
    // With no pairing output, construction stops here, and running() stays false because pid_ is
    // still -1.
    if (!paired || paired->empty()) return;
    // The token is the first line of the pairing output, without its newline.
    token_ = paired->substr(0, paired->find('\n'));
    token_env_.emplace("VORNA_CLIENT_TOKEN_FILE", (client_.path() / "client.token").string());
    write_token_file(token_ + "\n");

    std::vector<std::string> args{"serve",
                                  "--port",
                                  std::to_string(test_daemon_port()),
                                  "--state-dir",
                                  state_.path().string(),
                                  "--control",
                                  "0",
                                  "--tick-ms",
                                  "0",
                                  "--run-ms",
                                  "100"};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    Spawned child = spawn_daemon(args);
    pid_ = child.pid;
    if (pid_ <= 0) return;
    // The ports are expected in this order; a missing or different line leaves that port 0, which
    // makes running() false.
    port_ = port_after(read_line(child.out, std::chrono::seconds(10)), "listening on 127.0.0.1:");
    control_port_ = port_after(read_line(child.out, std::chrono::seconds(10)), "control on 127.0.0.1:");
    ::close(child.out);
}

DemoDaemon::~DemoDaemon() {
    // SIGKILL, then waitpid reaps the child, so each test ends with the daemon gone.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

void DemoDaemon::write_token_file(const std::string& content) const {
    std::ofstream out(client_.path() / "client.token", std::ios::binary | std::ios::trunc);
    out << content;
}

// For example, fault("x", true, 5) posts to "/fault?name=x&on=1&seconds=5".
int DemoDaemon::fault(const std::string& name, bool on, std::optional<int> seconds) const {
    std::string target = "/fault?name=" + name + "&on=" + (on ? "1" : "0");
    if (seconds) target += "&seconds=" + std::to_string(*seconds);
    return control_post(target);
}

int DemoDaemon::event(const std::string& name) const { return control_post("/event?name=" + name); }

// Returns 0 when the socket, connect or send fails. Otherwise it reads the reply to end of file,
// which Connection: close allows, and takes the three characters after "HTTP/1.1 "; for example,
// "HTTP/1.1 200 OK" gives 200.
int DemoDaemon::control_post(const std::string& target) const {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(control_port_);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        std::string request =
            "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            std::string reply;
            char buf[1024];
            ssize_t n;
            while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<std::size_t>(n));
            if (reply.starts_with("HTTP/1.1 ") && reply.size() >= 12) status = std::stoi(reply.substr(9, 3));
        }
    }
    ::close(fd);
    return status;
}

}  // namespace vorna::test_support
