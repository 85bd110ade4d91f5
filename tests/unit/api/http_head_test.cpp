/*
 * Checks how the daemon request head is built, how unsigned decimals and HTTP status codes are
 * parsed, and how a response header is looked up by name.
 */
#include <gtest/gtest.h>

#include "api/http.h"

namespace vorna {
namespace {

TEST(RequestHead, GetWithoutBodyLines) {
    EXPECT_EQ(build_request_head("GET", "/api/state", 8787, "TOKEN", std::nullopt),
              "GET /api/state HTTP/1.1\r\n"
              "Host: 127.0.0.1:8787\r\n"
              "User-Agent: vorna-desktop\r\n"
              "Accept: application/json\r\n"
              "Connection: close\r\n"
              "X-VORNA-Token: TOKEN\r\n"
              "\r\n");
}

TEST(RequestHead, PostAddsTypeAndLengthAfterTheToken) {
    // A body size adds Content-Type and Content-Length after the token line, and the length is the
    // size passed in, here 2.
    EXPECT_EQ(build_request_head("POST", "/api/run?job=disk_scan", 9000, "T", std::size_t{2}),
              "POST /api/run?job=disk_scan HTTP/1.1\r\n"
              "Host: 127.0.0.1:9000\r\n"
              "User-Agent: vorna-desktop\r\n"
              "Accept: application/json\r\n"
              "Connection: close\r\n"
              "X-VORNA-Token: T\r\n"
              "Content-Type: application/json\r\n"
              "Content-Length: 2\r\n"
              "\r\n");
}

TEST(Numbers, UnsignedDecimalAndStatusCode) {
    // An optional leading plus is accepted, and the full 64-bit range parses. One past UINT64_MAX
    // fails, as do a sign alone, a minus, trailing letters and surrounding spaces.
    EXPECT_EQ(parse_unsigned_decimal("+12"), 12u);
    EXPECT_EQ(parse_unsigned_decimal("18446744073709551615"), UINT64_MAX);
    EXPECT_FALSE(parse_unsigned_decimal("18446744073709551616"));
    for (const char* bad : {"", "+", "-", "-1", "12abc", " 1", "1 "}) EXPECT_FALSE(parse_unsigned_decimal(bad)) << bad;

    EXPECT_EQ(parse_status_code("HTTP/1.1 204 No Content\r\n"), 204);
    EXPECT_EQ(parse_status_code("HTTP/1.0 404\r\n"), 404);
    // A space or a tab may separate version and code. The code must fit 16 bits, so 65535 passes
    // and 70000 fails. "2OO", written with the letter O, fails.
    EXPECT_EQ(parse_status_code("HTTP/1.1\t200\r\n"), 200);
    EXPECT_EQ(parse_status_code("HTTP/1.1 +200 OK\r\n"), 200);
    EXPECT_EQ(parse_status_code("HTTP/1.1 0\r\n"), 0);
    EXPECT_EQ(parse_status_code("HTTP/1.1 65535\r\n"), 65535);
    EXPECT_FALSE(parse_status_code("HTTP/1.1\r\n"));
    EXPECT_FALSE(parse_status_code("HTTP/1.1 2OO OK\r\n"));
    EXPECT_FALSE(parse_status_code("HTTP/1.1 70000\r\n"));
    EXPECT_FALSE(parse_status_code(""));
}

TEST(ResponseHeader, FirstMatchIgnoringAsciiCase) {
    const std::vector<HttpHeader> headers = {{"Content-LENGTH", "5"}, {"content-length", "7"}, {"X-\xC3\x89", "e"}};
    // With two matching names, the first one wins, so the result is "5" and not "7".
    EXPECT_EQ(response_header(headers, "content-length"), "5");
    EXPECT_FALSE(response_header(headers, "content-lengt"));
    // Only ASCII letters fold case. É (C3 89) and é (C3 A9) differ in a byte that is not ASCII, so
    // they do not match.
    EXPECT_FALSE(response_header(headers, "x-\xC3\xA9"));  // only A-Z fold
    EXPECT_EQ(response_header(headers, "x-\xC3\x89"), "e");
}

}  // namespace
}  // namespace vorna
