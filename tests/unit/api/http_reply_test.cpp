/*
 * Checks read_daemon_response against responses served from memory by MemoryByteReader, in reads
 * of a given piece size. It covers status-line parsing, header-line rules and limits, and how the
 * body length is chosen and bounded. It also covers comparing the body with a held text: a
 * matching body is reported through body_held and left empty instead of copied. Each failure
 * returns an IoError with a kind and a text.
 */
#include <gtest/gtest.h>

#include <memory>

#include "api/http.h"

namespace vorna {
namespace {

// piece sets the size of each read: the tests use 0 to deliver everything in one read and 1 to go
// byte by byte. held is passed through as the text to compare the body with.
std::expected<DaemonResponse, IoError> read_reply(std::string bytes, std::size_t piece = 0,
                                                  std::optional<std::string_view> held = std::nullopt) {
    BufferedReader reader(std::make_unique<MemoryByteReader>(std::move(bytes), piece));
    return read_daemon_response(reader, held);
}

// Gives a placeholder for successful reads, so failure messages can print any result.
std::string error_text(const std::expected<DaemonResponse, IoError>& reply) {
    return reply ? std::string("(no error)") : reply.error().text;
}

TEST(ReplyReader, StatusLines) {
    struct Case {
        std::string line;
        std::optional<std::uint16_t> status;
    };
    // The accepted lines follow the same rules as parse_status_code. Every rejected line,
    // including no input at all, fails as invalid_data with "bad status line".
    const Case cases[] = {
        {"HTTP/1.1 204 No Content\r\n", 204},
        {"HTTP/1.0 404\r\n", 404},
        {"HTTP/1.1\t200\r\n", 200},
        {"HTTP/1.1 +200 OK\r\n", 200},
        {"HTTP/1.1\r\n", {}},
        {"HTTP/1.1 2OO OK\r\n", {}},
        {"HTTP/1.1 70000 X\r\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // Empty input stays empty, so the reader sees no status line; the others get an empty body
        // through Content-Length: 0.
        auto reply = read_reply(c.line.empty() ? c.line : c.line + "Content-Length: 0\r\n\r\n");
        if (c.status) {
            ASSERT_TRUE(reply) << c.line << error_text(reply);
            EXPECT_EQ(reply->status, *c.status);
        } else {
            ASSERT_FALSE(reply) << c.line;
            EXPECT_EQ(reply.error().kind, IoErrorKind::invalid_data);
            EXPECT_EQ(reply.error().text, "bad status line");
        }
    }
}

TEST(ReplyReader, HeaderLinesAndLengths) {
    struct Case {
        const char* name;
        std::string headers_and_body;
        std::string outcome;  // the body, or "!" followed by the error text
    };
    // Header names match without regard to case or a space before the colon. LF and CR CR LF line
    // endings both work, and lines that are blank or lack a colon are skipped. The first
    // Content-Length wins, and without one the body runs to the end of input. "chunked" anywhere
    // in Transfer-Encoding, in any case, is refused, while other encodings are ignored. 8388609 is
    // one above max_body_bytes (8388608), so it fails before any body is read.
    const Case cases[] = {
        {"space before colon", "Content-Length : 3\r\n\r\nabcdef", "abc"},
        {"upper-case name", "content-LENGTH: 2\r\n\r\nxyz", "xy"},
        {"LF endings", "Content-Length: 1\n\nab", "a"},
        {"CR CR LF endings", "Content-Length: 1\r\r\n\r\r\nab", "a"},
        {"line without colon skipped", "garbage\r\nContent-Length: 1\r\n\r\nab", "a"},
        {"spaces-only line is skipped", "   \r\nContent-Length: 1\r\n\r\nab", "a"},
        {"plus sign", "Content-Length: +12\r\n\r\n0123456789abXX", "0123456789ab"},
        {"first length counts", "Content-Length: 1\r\nContent-Length: 3\r\n\r\nabc", "a"},
        {"no length reads to end", "X: y\r\n\r\nall of it", "all of it"},
        {"no length empty", "\r\n", ""},
        {"gzip alone is read as it comes", "Transfer-Encoding: gzip\r\n\r\nraw", "raw"},
        {"chunked anywhere", "Transfer-Encoding: gzip, Chunked\r\n\r\n0\r\n\r\n",
         "!chunked bodies are not expected from the daemon"},
        {"negative length", "Content-Length: -1\r\n\r\n", "!bad content-length"},
        {"trailing letters", "Content-Length: 12abc\r\n\r\n", "!bad content-length"},
        {"empty length", "Content-Length:\r\n\r\n", "!bad content-length"},
        {"overflowing length", "Content-Length: 99999999999999999999\r\n\r\n", "!bad content-length"},
        {"length above limit", "Content-Length: 8388609\r\n\r\n", "!body too large"},
        {"short body", "Content-Length: 10\r\n\r\nabcd", "!failed to fill whole buffer"},
        {"ends in headers", "X: y\r\n", "!headers ended early"},
        {"ends after status line", "", "!headers ended early"},
    };
    for (const auto& c : cases) {
        auto reply = read_reply("HTTP/1.1 200 OK\r\n" + c.headers_and_body);
        if (c.outcome.starts_with("!")) {
            ASSERT_FALSE(reply) << c.name;
            EXPECT_EQ(reply.error().text, c.outcome.substr(1)) << c.name;
        } else {
            ASSERT_TRUE(reply) << c.name << ": " << error_text(reply);
            EXPECT_EQ(reply->body, c.outcome) << c.name;
        }
    }
    // A body shorter than its announced length fails as unexpected_eof, not as invalid data.
    EXPECT_EQ(read_reply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabcd").error().kind,
              IoErrorKind::unexpected_eof);
}

TEST(ReplyReader, KeepsTrimmedHeadersInOrder) {
    // The name and the value are each trimmed of surrounding spaces and tabs. Only the first colon
    // splits, so the value keeps "a: b".
    auto reply = read_reply("HTTP/1.1 200 OK\r\n  Name :  a: b \r\nX-Two:\t2\r\n\r\n");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->headers.size(), 2u);
    EXPECT_EQ(reply->headers[0].name, "Name");
    EXPECT_EQ(reply->headers[0].value, "a: b");
    EXPECT_EQ(reply->headers[1].name, "X-Two");
    EXPECT_EQ(reply->headers[1].value, "2");
}

TEST(ReplyReader, HeaderCountLimit) {
    std::string headers;
    // 64 headers are allowed. Once 64 are kept, any further non-blank line fails with "too many
    // headers", even one without a colon.
    for (int i = 0; i < 64; ++i) headers += "H" + std::to_string(i) + ": v\r\n";
    auto full = read_reply("HTTP/1.1 200 OK\r\n" + headers + "\r\nbody");
    ASSERT_TRUE(full) << error_text(full);
    EXPECT_EQ(full->headers.size(), 64u);
    EXPECT_EQ(full->body, "body");
    for (const char* extra : {"H64: v\r\n", "no colon\r\n"}) {
        auto reply = read_reply("HTTP/1.1 200 OK\r\n" + headers + extra + "\r\n");
        ASSERT_FALSE(reply) << extra;
        EXPECT_EQ(reply.error().text, "too many headers");
    }
    // Lines without a colon before the limit are not counted.
    auto skipped = read_reply("HTTP/1.1 200 OK\r\nnoise\r\n" + headers + "\r\n");
    EXPECT_TRUE(skipped) << error_text(skipped);
}

TEST(ReplyReader, LineLengthLimit) {
    // The limit is 16384 bytes per line, including the line ending. A line of exactly 16384 bytes,
    // read in pieces of 1000, passes; one of 16385 fails. The status line falls under the same
    // limit. A header byte that is not valid UTF-8 fails with the text below.
    const auto header_of = [](std::size_t total) {
        // "X: " + value + "\r\n" is `total` bytes long.
        return "X: " + std::string(total - 5, 'v') + "\r\n";
    };
    auto at_limit = read_reply("HTTP/1.1 200 OK\r\n" + header_of(16384) + "\r\n", 1000);
    EXPECT_TRUE(at_limit) << error_text(at_limit);
    auto over = read_reply("HTTP/1.1 200 OK\r\n" + header_of(16385) + "\r\n");
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().text, "header line too long");
    auto status_over = read_reply("HTTP/1.1 200 " + std::string(16384, 'K') + "\r\n\r\n");
    ASSERT_FALSE(status_over);
    EXPECT_EQ(status_over.error().text, "header line too long");
    auto not_utf8 = read_reply("HTTP/1.1 200 OK\r\nX: \xFF\r\n\r\n");
    ASSERT_FALSE(not_utf8);
    EXPECT_EQ(not_utf8.error().text, "stream did not contain valid UTF-8");
}

TEST(ReplyReader, BodyLimits) {
    // A body of exactly max_body_bytes is accepted with or without Content-Length. Without a
    // length, one more byte fails with "body too large".
    const std::string limit_body(max_body_bytes, 'b');
    auto announced = read_reply("HTTP/1.1 200 OK\r\nContent-Length: 8388608\r\n\r\n" + limit_body);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->body.size(), max_body_bytes);
    auto unannounced = read_reply("HTTP/1.1 200 OK\r\n\r\n" + limit_body);
    ASSERT_TRUE(unannounced);
    EXPECT_EQ(unannounced->body.size(), max_body_bytes);
    auto one_more = read_reply("HTTP/1.1 200 OK\r\n\r\n" + limit_body + "b");
    ASSERT_FALSE(one_more);
    EXPECT_EQ(one_more.error().text, "body too large");
}

TEST(ReplyReader, BodyAfterHeadInOneBufferIsKept) {
    // Head and body arrive in one read; the body starts inside the line buffer.
    auto reply = read_reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->body, "hello");
    // Reading byte by byte must give the same body as one read.
    auto bytewise = read_reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 1);
    ASSERT_TRUE(bytewise);
    EXPECT_EQ(bytewise->body, "hello");
}

// A text of `size` bytes with no run that repeats at a short distance, so a misplaced copy shows.
std::string varied_text(std::size_t size) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('!' + (i * 7 + i / 89) % 90);
    return text;
}

TEST(ReplyReader, BodyAgainstHeldText) {
    // larger than the reader's own buffer and than one comparison step, so later steps count
    const std::string held = varied_text(100000);
    auto changed_at = [&](std::size_t at) {
        std::string body = held;
        // The byte becomes 'x', or 'y' if it already is 'x', so the body differs from the held
        // text at exactly that position.
        body[at] = body[at] == 'x' ? 'y' : 'x';
        return body;
    };
    struct Case {
        const char* name;
        std::string status_line;
        std::string body;
        std::optional<std::size_t> announced;  // the Content-Length sent (none: the body's size; 0: no header)
        bool held;                             // the reply stands for the held text
        std::string error;                     // else the failure, or none
    };
    // Only a 200 reply whose Content-Length equals the held text's size and whose bytes all match
    // counts as held. A difference at any position, a different length, no Content-Length, or
    // another status means the body is read in full. A body that ends early fails as
    // unexpected_eof, whether or not a difference came first. In "ends while equal", 100000 bytes
    // are announced but only 80000 are sent.
    const Case cases[] = {
        {"equal", "HTTP/1.1 200 OK", held, {}, true, ""},
        {"differs in the first byte", "HTTP/1.1 200 OK", changed_at(0), {}, false, ""},
        {"differs in the first step", "HTTP/1.1 200 OK", changed_at(4000), {}, false, ""},
        {"differs in a later step", "HTTP/1.1 200 OK", changed_at(70001), {}, false, ""},
        {"differs in the last byte", "HTTP/1.1 200 OK", changed_at(held.size() - 1), {}, false, ""},
        {"shorter", "HTTP/1.1 200 OK", held.substr(0, held.size() - 1), {}, false, ""},
        {"longer", "HTTP/1.1 200 OK", held + "!", {}, false, ""},
        {"equal without a length is read", "HTTP/1.1 200 OK", held, 0, false, ""},
        {"equal under another status is read", "HTTP/1.1 500 Oops", held, {}, false, ""},
        {"ends while equal", "HTTP/1.1 200 OK", held.substr(0, 80000), held.size(), false,
         "failed to fill whole buffer"},
        {"ends after a difference", "HTTP/1.1 200 OK", changed_at(100).substr(0, 80000), held.size(), false,
         "failed to fill whole buffer"},
    };
    // 0 sends everything in one read, 1 goes byte by byte, and 4093 gives reads that straddle any
    // power-of-two step. 65536 exceeds the sizes in between.
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{4093}, std::size_t{65536}}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.name) + ", pieces of " + std::to_string(piece);
            // A missing announced length means the body's real size, and 0 means the
            // Content-Length header is left out.
            const std::size_t length = c.announced.value_or(c.body.size());
            const std::string head =
                c.status_line + "\r\n" + (length ? "Content-Length: " + std::to_string(length) + "\r\n" : "") + "\r\n";
            auto reply = read_reply(head + c.body, piece, held);
            if (!c.error.empty()) {
                ASSERT_FALSE(reply) << what;
                EXPECT_EQ(reply.error().kind, IoErrorKind::unexpected_eof) << what;
                EXPECT_EQ(reply.error().text, c.error) << what;
                continue;
            }
            ASSERT_TRUE(reply) << what << error_text(reply);
            EXPECT_EQ(reply->body_held, c.held) << what;
            // A held body comes back empty; any other body must match the bytes sent.
            EXPECT_EQ(reply->body, c.held ? std::string() : c.body) << what;
        }
    }
    // without a held text every body is read as it is
    auto plain = read_reply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0, std::nullopt);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->body_held);
    EXPECT_EQ(plain->body, "hello");
}

}  // namespace
}  // namespace vorna
