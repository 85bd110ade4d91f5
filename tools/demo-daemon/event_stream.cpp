/*
 * Serves one server-sent event stream of World pulses on a client socket, shaped by fault switches
 * read at the start and, for silence, all along. After the head, a first pulse is written. A loop
 * then wakes at least every 250 ms to send a pulse when the World version moves or the pulse
 * interval runs out, and a keep-alive comment every 15 seconds. A StreamEntry keeps the Traffic
 * board's open count right and notices drop-streams. Every round rechecks the peer and the token,
 * and any failed write ends the stream at once.
 */
#include "event_stream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "http_reply.h"
#include "reply_delivery.h"
#include "token_store.h"

namespace vorna::demo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto comment_every = std::chrono::seconds(15);
constexpr auto check_every = std::chrono::milliseconds(250);
// Longer than the client's line limit, so the oversized fault ends its read.
constexpr std::size_t oversized_line = 300 * 1024;

class StreamWriter {
public:
    StreamWriter(int fd, bool chunked) : fd_(fd), chunked_(chunked) {}
    bool write(std::string_view text) {
        if (!chunked_) return send_all(fd_, text);
        char size[32];
        // In chunked mode each write is its own chunk, with its size in hex first: a 10-byte event
        // goes out as "a\r\n", the text, then "\r\n".
        std::snprintf(size, sizeof size, "%zx\r\n", text.size());
        return send_all(fd_, std::string(size) + std::string(text) + "\r\n");
    }

private:
    int fd_;
    bool chunked_;
};

// The stream goes on only while the revoked fault is off and the presented token still checks as
// accepted. Both are reread on every loop round, so a revocation ends an open stream.
bool still_allowed(const DaemonContext& context, const std::string& token) {
    return !context.faults.on(Fault::revoked) && check_token(context.state_dir, token) == TokenCheck::accepted;
}

// Counts the stream as open while it is served and tells whether the control port dropped it.
class StreamEntry {
public:
    // The generation is captured at open, and dropped() turns true once the board's generation
    // moves on. So only streams already open when drop-streams ran are ended.
    explicit StreamEntry(Traffic* board) : board_(board), generation_(board ? board->generation() : 0) {
        if (board_) board_->stream_opened();
    }
    ~StreamEntry() {
        if (board_) board_->stream_closed();
    }
    StreamEntry(const StreamEntry&) = delete;
    StreamEntry& operator=(const StreamEntry&) = delete;
    bool dropped() const { return board_ && board_->generation() != generation_; }

private:
    Traffic* board_;
    std::uint64_t generation_;
};

// Sends nothing while the silent fault is on. Gives whether the stream may go on: the fault ended
// with the client still there and its token still passing.
bool hold_silently(Socket& socket, const StreamEntry& entry, const DaemonContext& context, const std::string& token) {
    // Checks every 250 ms and gives up after 10 minutes of silence.
    auto until = Clock::now() + std::chrono::minutes(10);
    while (context.faults.on(Fault::stream_silent)) {
        if (Clock::now() >= until || peer_gone(socket.fd()) || entry.dropped() || !still_allowed(context, token))
            return false;
        std::this_thread::sleep_for(check_every);
    }
    return true;
}

}  // namespace

std::string pulse_event(std::string_view pulse_json) {
    return "event: pulse\ndata: " + std::string(pulse_json) + "\n\n";
}

void serve_event_stream(Socket& socket, DaemonContext& context, const std::string& token) {
    const FaultSet& faults = context.faults;
    int fd = socket.fd();
    StreamEntry entry(context.traffic);
    wait_if_slow(fd, faults);
    if (faults.on(Fault::stream_non200)) {
        deliver_reply(socket, message_reply(503, "the event stream is not available; poll /api/pulse"), faults);
        return;
    }
    bool chunked = faults.on(Fault::chunked);
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n";
    if (chunked) head += "Transfer-Encoding: chunked\r\n";
    head += "Connection: close\r\n\r\n";
    if (!send_all(fd, bend_head(head, faults))) return;
    if (faults.on(Fault::stream_silent) && !hold_silently(socket, entry, context, token)) return;

    StreamWriter writer(fd, chunked);
    World& world = context.world;
    // The version is read before the pulse text, so a change landing in between is at worst sent
    // twice, never missed.
    std::uint64_t seen = world.version();
    std::string first = pulse_event(world.pulse_text());
    if (faults.on(Fault::oversized)) {
        // Writes a 300 KiB data line with no line end, then closes the connection.
        writer.write("event: pulse\ndata: " + std::string(oversized_line, 'x'));
        finish_connection(socket);
        return;
    }
    if (faults.on(Fault::reset_mid_body)) {
        // Writes half of the first event, pauses briefly, then ends the connection abruptly.
        writer.write(first.substr(0, first.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        abort_connection(socket);
        return;
    }
    if (!writer.write(first)) return;
    if (context.traffic) context.traffic->pulse_written();
    if (faults.on(Fault::stream_one_pulse)) {
        finish_connection(socket);
        return;
    }

    auto pulse_every = [&] { return std::chrono::milliseconds(context.pulse_ms.load()); };
    auto next_pulse = Clock::now() + pulse_every();
    auto next_comment = Clock::now() + comment_every;
    for (;;) {
        // The control port may change the pulse interval while the stream runs.
        auto wait = std::min<std::chrono::milliseconds>(check_every, pulse_every());
        // Pulling next_pulse in makes a shortened interval take effect at once. With 8 s left and
        // the interval set to 1000 ms, the next pulse moves to 1 s from now. A lengthened interval
        // does not postpone a pulse already scheduled.
        next_pulse = std::min(next_pulse, Clock::now() + pulse_every());
        std::uint64_t now_version = world.wait_for_change(seen, wait);
        if (peer_gone(fd) || !still_allowed(context, token) || entry.dropped()) break;
        // While silent, changes are absorbed into seen so that none burst out when the fault ends.
        // The overdue pulse timer then sends one pulse of the current state.
        if (faults.on(Fault::stream_silent)) {
            seen = now_version;
            continue;
        }
        auto now = Clock::now();
        if (now_version != seen || now >= next_pulse) {
            seen = now_version;
            if (!writer.write(pulse_event(world.pulse_text()))) return;
            if (context.traffic) context.traffic->pulse_written();
            next_pulse = now + pulse_every();
        }
        if (now >= next_comment) {
            if (!writer.write(": keep-alive\n\n")) return;
            next_comment = now + comment_every;
        }
    }
    finish_connection(socket);
}

}  // namespace vorna::demo
