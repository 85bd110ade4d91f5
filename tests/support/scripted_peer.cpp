/*
 * Implements a loopback TCP server for tests that plays one scripted list of reads, writes, pauses
 * and closes on each accepted connection. PeerScript's builders only append PeerStep records; the
 * ScriptedPeer constructor binds the listener and starts an acceptor thread that gives connection
 * i script i, runs each on its own worker thread, and closes the listener once every script has a
 * connection. The connections, the stopping_ and gate_open_ flags and the listener handle are
 * shared across threads under mutex_, and each change is signalled on changed_, which the waiting
 * accessors block on. release() or the destructor sets stopping_ to end waiting steps; the
 * destructor also shuts down open sockets and joins every thread. test_daemon_port picks a free
 * port once and publishes it in VORNA_DESKTOP_PORT.
 */
#include "support/scripted_peer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "support/test_env.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vorna::test_support {
namespace {

#ifdef _WIN32
using RawSocket = SOCKET;
void close_raw(NativeSocket s) { ::closesocket(static_cast<SOCKET>(s)); }
// Returns more than 0 when the socket is readable (for a listener, a connection is waiting), 0 on
// time-out and a negative value on error.
int poll_raw(NativeSocket s, int timeout_ms) {
    WSAPOLLFD entry{static_cast<SOCKET>(s), POLLRDNORM, 0};
    return ::WSAPoll(&entry, 1, timeout_ms);
}
void shutdown_raw(NativeSocket s) { ::shutdown(static_cast<SOCKET>(s), SD_BOTH); }
#else
using RawSocket = int;
void close_raw(NativeSocket s) { ::close(static_cast<int>(s)); }
int poll_raw(NativeSocket s, int timeout_ms) {
    pollfd entry{static_cast<int>(s), POLLIN, 0};
    return ::poll(&entry, 1, timeout_ms);
}
void shutdown_raw(NativeSocket s) { ::shutdown(static_cast<int>(s), SHUT_RDWR); }
#endif

// A listening socket on 127.0.0.1; nothing on failure.
std::optional<NativeSocket> listen_loopback(std::uint16_t port, std::uint16_t& bound) {
    ensure_socket_library();
    RawSocket s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (static_cast<NativeSocket>(s) == invalid_native_socket) return std::nullopt;
    // SO_REUSEADDR lets a fixed port be bound again while an earlier socket on it is still in
    // TIME_WAIT.
    int on = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Either failure closes the socket before returning, so no handle is left open.
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 16) != 0) {
        close_raw(static_cast<NativeSocket>(s));
        return std::nullopt;
    }
    // With port 0 the system chooses the port; getsockname reads back the one actually bound, so a
    // request for 0 can report something like 54321 in `bound`.
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    bound = ntohs(address.sin_port);
    return static_cast<NativeSocket>(s);
}

// Scans the head line by line, compares header names case-insensitively, and returns the first
// match; strtoull skips the space after the colon and stops at the trailing "\r", so
// "Content-Length: 12\r" gives 12, and a non-numeric value gives 0.
std::optional<std::size_t> content_length_of(std::string_view head) {
    std::size_t pos = 0;
    while (pos < head.size()) {
        std::size_t end = head.find('\n', pos);
        if (end == std::string_view::npos) end = head.size();
        std::string_view line = head.substr(pos, end - pos);
        pos = end + 1;
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(line.substr(0, colon));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "content-length") continue;
        return static_cast<std::size_t>(std::strtoull(std::string(line.substr(colon + 1)).c_str(), nullptr, 10));
    }
    return std::nullopt;
}

}  // namespace

// Each builder appends one step and returns *this for chaining; the steps run only once a
// connection is accepted.
PeerScript& PeerScript::read_request() {
    steps_.push_back({PeerStep::Kind::read_request, {}, 0, {}});
    return *this;
}
PeerScript& PeerScript::read_bytes(std::size_t count) {
    steps_.push_back({PeerStep::Kind::read_bytes, {}, count, {}});
    return *this;
}
PeerScript& PeerScript::read_to_end() {
    steps_.push_back({PeerStep::Kind::read_to_end, {}, 0, {}});
    return *this;
}
PeerScript& PeerScript::send(std::string bytes) {
    steps_.push_back({PeerStep::Kind::send, std::move(bytes), 0, {}});
    return *this;
}
PeerScript& PeerScript::send_pieces(std::string bytes, std::size_t piece, std::chrono::milliseconds delay) {
    // The piece size is clamped to at least 1 so the offset loop in run_script always advances: a
    // piece of 0 becomes 1-byte writes.
    steps_.push_back({PeerStep::Kind::send_pieces, std::move(bytes), std::max<std::size_t>(piece, 1), delay});
    return *this;
}
PeerScript& PeerScript::pause(std::chrono::milliseconds delay) {
    steps_.push_back({PeerStep::Kind::pause, {}, 0, delay});
    return *this;
}
PeerScript& PeerScript::close() {
    steps_.push_back({PeerStep::Kind::close, {}, 0, {}});
    return *this;
}
PeerScript& PeerScript::reset() {
    steps_.push_back({PeerStep::Kind::reset, {}, 0, {}});
    return *this;
}
PeerScript& PeerScript::hold() {
    steps_.push_back({PeerStep::Kind::hold, {}, 0, {}});
    return *this;
}

PeerScript& PeerScript::wait_gate() {
    steps_.push_back({PeerStep::Kind::wait_gate, {}, 0, {}});
    return *this;
}

// `received` and `settled` are also read by the test's thread, so they are touched only under
// mutex_.
struct ScriptedPeer::Connection {
    Socket socket;
    std::string received;
    bool settled = false;  // the script has ended or is holding
    std::thread worker;
};

// `port` is the requested port and port_ receives the bound one; if listening fails, the whole
// test program aborts.
ScriptedPeer::ScriptedPeer(std::vector<PeerScript> scripts, std::uint16_t port) : scripts_(std::move(scripts)) {
    auto listener = listen_loopback(port, port_);
    if (!listener) {
        std::fprintf(stderr, "scripted peer: cannot listen on 127.0.0.1:%u\n", port);
        std::abort();
    }
    listener_ = *listener;
    acceptor_ = std::thread([this] { accept_loop(); });
}

// Shutting the sockets down under the lock makes worker threads blocked in read return now rather
// than at their 20-second read time-out; stopping_ ends pauses, holds and gates.
ScriptedPeer::~ScriptedPeer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        for (auto& connection : connections_) {
            if (connection->socket.is_open()) shutdown_raw(connection->socket.native());
        }
    }
    changed_.notify_all();
    // The acceptor is joined first, so no connection is added while connections_ is walked without
    // the lock.
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& connection : connections_) {
        if (connection->worker.joinable()) connection->worker.join();
    }
    // Only still open if accept_loop stopped before every script had a connection.
    if (listener_ != invalid_native_socket) close_raw(listener_);
}

void ScriptedPeer::accept_loop() {
    // index advances only on a successful accept, so the scripts are handed out in accept order,
    // one connection each.
    for (std::size_t index = 0; index < scripts_.size();) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
        }
        // The 20 ms poll keeps the loop checking stopping_ instead of blocking in accept.
        if (poll_raw(listener_, 20) <= 0) continue;
        const auto accepted = ::accept(static_cast<RawSocket>(listener_), nullptr, nullptr);
        if (static_cast<NativeSocket>(accepted) == invalid_native_socket) continue;
        auto connection = std::make_unique<Connection>();
        connection->socket = Socket(static_cast<NativeSocket>(accepted));
        // A safety net: a peer thread never waits for a silent client for long.
        connection->socket.set_read_timeout(std::chrono::seconds(20));
        // The Connection sits behind a unique_ptr, so this pointer stays valid as connections_
        // grows; scripts_ is not resized after construction, so the script pointer stays valid as
        // well.
        Connection* raw = connection.get();
        const PeerScript* script = &scripts_[index];
        {
            std::lock_guard lock(mutex_);
            connections_.push_back(std::move(connection));
        }
        changed_.notify_all();
        raw->worker = std::thread([this, raw, script] { run_script(*raw, *script); });
        ++index;
    }
    // Every script has its connection: later connects are refused.
    std::lock_guard lock(mutex_);
    // Marking the listener invalid under the lock lets wait_listener_closed see it and keeps the
    // destructor from closing it again.
    if (listener_ != invalid_native_socket) {
        close_raw(listener_);
        listener_ = invalid_native_socket;
    }
    changed_.notify_all();
}

// Steps run in order until one closes the connection; however the loop ends, the socket is closed
// and the connection marked settled.
void ScriptedPeer::run_script(Connection& connection, const PeerScript& script) {
    Socket& socket = connection.socket;
    char buffer[65536];
    const auto record = [&](std::size_t n) {
        std::lock_guard lock(mutex_);
        connection.received.append(buffer, n);
    };
    const auto received_size = [&] {
        std::lock_guard lock(mutex_);
        return connection.received.size();
    };
    // Returns false when stopping_ cut the wait short, which ends the script; otherwise true once
    // the delay has passed.
    const auto wait = [&](std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, delay, [&] { return stopping_; });
        return !stopping_;
    };
    bool open = true;
    for (const PeerStep& step : script.steps()) {
        if (!open) break;
        switch (step.kind) {
            case PeerStep::Kind::read_request: {
                // The head ends at the first empty line; a Content-Length body follows it, possibly in
                // later reads.
                const std::size_t start = received_size();
                std::size_t head_end = std::string::npos;
                std::size_t wanted = 0;
                for (;;) {
                    {
                        std::lock_guard lock(mutex_);
                        const std::string_view r = std::string_view(connection.received).substr(start);
                        if (head_end == std::string::npos) {
                            head_end = r.find("\r\n\r\n");
                            if (head_end != std::string::npos) {
                                head_end += 4;
                                // A 40-byte head carrying "Content-Length: 5" gives wanted = 45,
                                // so reading goes on until 45 bytes have arrived after start; with
                                // no such header wanted is just the head.
                                wanted = head_end + content_length_of(r.substr(0, head_end)).value_or(0);
                            }
                        }
                        if (head_end != std::string::npos && r.size() >= wanted) break;
                    }
                    auto n = socket.read(buffer, sizeof buffer);
                    // An empty result or zero bytes (the client closed) ends this step only; later
                    // steps still run.
                    if (!n || *n == 0) break;
                    record(*n);
                }
                break;
            }
            case PeerStep::Kind::read_bytes: {
                // The target is fixed once: with 4 bytes already recorded and count 10, reading
                // stops at 14, and each read asks for no more than what remains.
                const std::size_t target = received_size() + step.count;
                while (received_size() < target) {
                    auto n = socket.read(buffer, std::min(sizeof buffer, target - received_size()));
                    if (!n || *n == 0) break;
                    record(*n);
                }
                break;
            }
            case PeerStep::Kind::read_to_end:
                for (;;) {
                    auto n = socket.read(buffer, sizeof buffer);
                    if (!n || *n == 0) break;
                    record(*n);
                }
                break;
            case PeerStep::Kind::send:
                if (!socket.write_all(step.bytes)) open = false;
                break;
            case PeerStep::Kind::send_pieces:
                // Ten bytes in pieces of 4 go out as writes of 4, 4 and 2, with the delay before
                // the second and third but not before the first.
                for (std::size_t offset = 0; offset < step.bytes.size() && open; offset += step.count) {
                    if (offset != 0 && !wait(step.delay)) open = false;
                    if (open && !socket.write_all(std::string_view(step.bytes).substr(offset, step.count))) {
                        open = false;
                    }
                }
                break;
            case PeerStep::Kind::pause:
                if (!wait(step.delay)) open = false;
                break;
            case PeerStep::Kind::close:
                open = false;
                break;
            case PeerStep::Kind::reset: {
                // Linger on with a zero time-out makes the close after the loop send an RST
                // instead of a graceful end of stream.
                linger option{1, 0};
                ::setsockopt(static_cast<RawSocket>(socket.native()), SOL_SOCKET, SO_LINGER,
                             reinterpret_cast<const char*>(&option), sizeof option);
                open = false;
                break;
            }
            case PeerStep::Kind::wait_gate: {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return gate_open_ || stopping_; });
                // Woken by a stop with the gate still shut, the connection closes.
                if (!gate_open_) open = false;
                break;
            }
            case PeerStep::Kind::hold: {
                std::unique_lock lock(mutex_);
                // Marked settled at once, so received() and wait_script_ended return while the
                // connection stays open until stopping_.
                connection.settled = true;
                changed_.notify_all();
                changed_.wait(lock, [&] { return stopping_; });
                open = false;
                break;
            }
        }
    }
    // Closing under the lock keeps the destructor's is_open check and shutdown from racing with
    // this close.
    std::lock_guard lock(mutex_);
    socket.close();
    connection.settled = true;
    changed_.notify_all();
}

// On time-out it returns whatever has been recorded so far; an index not yet accepted gives an
// empty string.
std::string ScriptedPeer::received(std::size_t index, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, wait, [&] { return index < connections_.size() && connections_[index]->settled; });
    return index < connections_.size() ? connections_[index]->received : std::string();
}

// True only if the connection was accepted and its script settled within `wait`.
bool ScriptedPeer::wait_script_ended(std::size_t index, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return index < connections_.size() && connections_[index]->settled; });
}

// gate_open_ is never reset, so later wait_gate steps pass straight through.
void ScriptedPeer::open_gate() {
    std::lock_guard lock(mutex_);
    gate_open_ = true;
    changed_.notify_all();
}

// accept_loop marks the listener invalid once every script has a connection or it stopped.
bool ScriptedPeer::wait_listener_closed(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return listener_ == invalid_native_socket; });
}

std::size_t ScriptedPeer::accepted() const {
    std::lock_guard lock(mutex_);
    return connections_.size();
}

bool ScriptedPeer::wait_accepted(std::size_t count, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, wait, [&] { return connections_.size() >= count; });
}

// Sockets are neither shut down nor joined here, so a script blocked in a read goes on until the
// client closes or the read times out; the acceptor ends at its next poll.
void ScriptedPeer::release() {
    // Holding connections end like a stop; scripts that are not holding are not affected, as they
    // only look at stopping_ while waiting.
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
}

// The static initialiser runs once; the probe listener is closed right away so the port is free
// for a ScriptedPeer to bind.
std::uint16_t test_daemon_port() {
    static const std::uint16_t port = [] {
        std::uint16_t bound = 0;
        auto listener = listen_loopback(0, bound);
        if (!listener) std::abort();
        close_raw(*listener);
        set_env("VORNA_DESKTOP_PORT", std::to_string(bound));
        return bound;
    }();
    return port;
}

namespace {
// Reserved before any test runs, so that daemon_port() never reads the variable first.
[[maybe_unused]] const std::uint16_t reserved_daemon_port = test_daemon_port();
}  // namespace

}  // namespace vorna::test_support
