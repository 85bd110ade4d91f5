// The daemon reply reader: status line, headers, Content-Length, the chunked refusal and the limits.
// The first input byte picks how the bytes arrive; the reply must read the same either way.

#include <cstdint>
#include <string>

#include "api/http.h"
#include "fuzz_check.h"

namespace {

using vorna::DaemonResponse;
using vorna::IoError;

bool same_reply(const std::expected<DaemonResponse, IoError>& a, const std::expected<DaemonResponse, IoError>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return a.error().kind == b.error().kind && a.error().text == b.error().text;
    if (a->status != b->status || a->body != b->body || a->headers.size() != b->headers.size()) return false;
    for (std::size_t i = 0; i < a->headers.size(); ++i) {
        if (a->headers[i].name != b->headers[i].name || a->headers[i].value != b->headers[i].value) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 17;  // 0: as much as each read asks for
    const auto bytes = vorna::fuzz::as_text(data + 1, size - 1);

    auto whole = vorna::fuzz::reader_over(bytes, 0);
    const auto reply = vorna::read_daemon_response(whole);
    if (reply) {
        FUZZ_CHECK(reply->headers.size() <= vorna::max_header_count);
        FUZZ_CHECK(reply->body.size() <= vorna::max_body_bytes);
        FUZZ_CHECK(reply->body.size() <= bytes.size());
        for (const auto& header : reply->headers) {
            FUZZ_CHECK(vorna::response_header(reply->headers, header.name).has_value());
        }
    }

    auto pieces = vorna::fuzz::reader_over(bytes, piece);
    FUZZ_CHECK(same_reply(reply, vorna::read_daemon_response(pieces)));
    return 0;
}
