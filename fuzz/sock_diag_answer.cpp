// The kernel's socket-diagnostics answer as the peer check reads it: any bytes give one of the three
// kinds, and a found socket only from a message of the asked number that holds a whole description.

#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "platform/posix/sock_diag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto answer = vorna::parse_sock_diag_answer(std::span(data, size), 1);
    using Kind = vorna::SockDiagAnswer::Kind;
    FUZZ_CHECK(answer.kind == Kind::found || answer.kind == Kind::not_found || answer.kind == Kind::unusable);
    // a header (16 bytes) and a socket's description (72) at least
    if (answer.kind == Kind::found) FUZZ_CHECK(size >= 88);
    return 0;
}
