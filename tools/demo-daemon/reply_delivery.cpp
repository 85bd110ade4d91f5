/*
 * Applies the fault switches when a reply goes out: an error fault replaces the reply, the slow
 * fault delays it, the framing faults rewrite its head, and deliver_reply picks one way of writing
 * it. In deliver_reply the chunked fault wins over oversized, which wins over reset-mid-body;
 * otherwise the head and body go out together and the connection ends in order.
 */
#include "reply_delivery.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace vorna::demo {
namespace {

// Just over the 8 MiB the client accepts.
constexpr std::size_t oversized_length = 8 * 1024 * 1024 + 4096;

// One HTTP chunk: its length in hex, CRLF, the bytes, then CRLF; 4096 bytes give a "1000" size
// line.
std::string chunk(std::string_view data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return std::string(size) + std::string(data) + "\r\n";
}

void send_chunked(int fd, const HttpReply& reply, const FaultSet& faults) {
    std::string head =
        bend_head(reply_head(reply.status, reply.content_type, "Transfer-Encoding: chunked\r\n"), faults);
    std::string_view body = reply.text();
    std::string out = head;
    // A 5000-byte body goes out as chunks of 0x1000 and 0x388 bytes, followed by the zero-length
    // last chunk.
    while (!body.empty()) {
        std::string_view piece = body.substr(0, 4096);
        out += chunk(piece);
        body.remove_prefix(piece.size());
    }
    out += "0\r\n\r\n";
    send_all(fd, out);
}

}  // namespace

std::optional<HttpReply> error_fault_reply(const FaultSet& faults) {
    // With both error faults on, the JSON one is used.
    if (faults.on(Fault::error_500_json))
        return json_reply(500, nlohmann::json{{"error", "internal error"}, {"message", "internal error (demo fault)"}});
    if (faults.on(Fault::error_500_text)) return HttpReply{500, "text/plain; charset=utf-8", "Internal Server Error\n"};
    return std::nullopt;
}

void wait_if_slow(int fd, const FaultSet& faults) {
    if (!faults.on(Fault::slow)) return;
    // The length is read once, so the deadline stays fixed; switching the fault off still ends the
    // wait within about 50 ms.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(faults.slow_seconds());
    while (std::chrono::steady_clock::now() < until) {
        if (peer_gone(fd) || !faults.on(Fault::slow)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string bend_head(std::string head, const FaultSet& faults) {
    if (faults.on(Fault::bad_status_line)) {
        std::size_t end = head.find("\r\n");
        // Replaces the first line, up to its CRLF.
        head.replace(0, end, "HTTP/1.1 OK");
    }
    if (faults.on(Fault::bad_header_utf8)) {
        std::size_t end = head.find("\r\n");
        // Goes right after the first line, so it becomes the first header; when both faults are
        // on, this runs after the status-line rewrite.
        head.insert(end + 2, "X-Demo-Note: caf\xC3\x28\r\n");
    }
    return head;
}

void deliver_reply(Socket& socket, const HttpReply& reply, const FaultSet& faults) {
    int fd = socket.fd();
    wait_if_slow(fd, faults);
    if (faults.on(Fault::chunked)) {
        send_chunked(fd, reply, faults);
        finish_connection(socket);
        return;
    }
    if (faults.on(Fault::oversized)) {
        HttpReply big{reply.status, reply.content_type, std::string(reply.text())};
        // Pads with spaces up to oversized_length; a body that is already longer is left as is.
        if (big.body.size() < oversized_length) big.body.append(oversized_length - big.body.size(), ' ');
        send_all(fd, bend_head(reply_head(big), faults));
        send_all(fd, big.body);
        finish_connection(socket);
        return;
    }
    std::string head = bend_head(reply_head(reply), faults);
    if (faults.on(Fault::reset_mid_body)) {
        // Sends half the body, by integer division; a 9-byte body sends 4 bytes.
        send_all(fd, head + std::string(reply.text().substr(0, reply.text().size() / 2)));
        // Let the partial body arrive before the reset, so the client is mid-body when it hits.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        abort_connection(socket);
        return;
    }
    send_all(fd, head, reply.text());
    finish_connection(socket);
}

}  // namespace vorna::demo
