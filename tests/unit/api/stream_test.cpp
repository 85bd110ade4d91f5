/*
 * Checks the event-stream client over a BufferedReader fed by a MemoryByteReader.
 * build_stream_request_head writes the GET head. read_stream_status reads the status line and
 * skips the headers, leaving the reader at the first body byte. read_stream_line then appends one
 * line per call, limited to max_stream_line_bytes and checked as UTF-8. The second
 * MemoryByteReader argument splits the bytes into source pieces, so line joining is tested across
 * cuts.
 */
#include "api/stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/byte_reader.h"

namespace vorna {
namespace {

// Wraps whole bytes in a reader with no piece size given.
BufferedReader reader_of(std::string bytes) {
    return BufferedReader(std::make_unique<MemoryByteReader>(std::move(bytes)));
}

// Reads everything left, up to 1 << 20 = 1048576 bytes, and expects success.
std::string rest_of(BufferedReader& reader) {
    std::string rest;
    EXPECT_TRUE(reader.read_to_end(rest, 1 << 20));
    return rest;
}

// Lines come in a fixed order, each ends in CRLF, and an empty line closes the head.
TEST(StreamRequestHead, HoldsTheLinesInOrder) {
    EXPECT_EQ(build_stream_request_head("/api/stream", 8787, "TOKEN"),
              "GET /api/stream HTTP/1.1\r\n"
              "Host: 127.0.0.1:8787\r\n"
              "User-Agent: vorna-desktop\r\n"
              "Accept: text/event-stream, application/json\r\n"
              "X-VORNA-Token: TOKEN\r\n"
              "Connection: close\r\n"
              "\r\n");
}

// The status may carry a leading '+', and a tab may separate it. Lines may end in a bare LF, and a
// line of only spaces ends the head. A header without a colon is passed over. A chunked body is
// not decoded: the raw "5\r\nhello" is left. A head with no blank line leaves an empty body.
TEST(ReadStreamStatus, GivesTheStatusAndLeavesTheReaderAtTheBody) {
    struct Case {
        std::string reply;
        std::uint16_t status;
        std::string body;
    };
    // One hundred headers, so skipping is not tied to a small header count.
    std::string many_headers;
    for (int i = 0; i < 100; ++i) many_headers += "X-Header-" + std::to_string(i) + ": v\r\n";
    for (const auto& [reply, status, body] : {
             Case{"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\ndata: x\n", 200, "data: x\n"},
             Case{"HTTP/1.1 +200 Fine\r\n\r\n", 200, ""},
             Case{"HTTP/1.1 404 Not Found\r\n\r\n{}", 404, "{}"},
             Case{"HTTP/1.0\t503\r\n   \r\nbody", 503, "body"},
             Case{"HTTP/1.1 200 OK\nA: b\n\nbody", 200, "body"},
             Case{
                 "HTTP/1.1 200 OK\r\n" + many_headers + "no colon here\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello",
                 200, "5\r\nhello"},
             Case{"HTTP/1.1 200 OK\r\nA: b\r\n", 200, ""},
             Case{"HTTP/1.1 65535 X\r\n\r\n", 65535, ""},
         }) {
        auto reader = reader_of(reply);
        auto read = read_stream_status(reader);
        ASSERT_TRUE(read) << reply;
        EXPECT_EQ(*read, status);
        EXPECT_EQ(rest_of(reader), body);
    }
}

// Every refusal has kind invalid_data. Status problems share one text (missing, non-digit, above
// 65535, negative). Bad UTF-8 in the reason or a header, and an overlong header, get their own
// texts.
TEST(ReadStreamStatus, RefusesBadStatusLines) {
    struct Case {
        std::string reply;
        const char* text;
    };
    for (const auto& [reply, text] : {
             Case{"", "bad status line"},
             Case{"HTTP/1.1\r\n\r\n", "bad status line"},
             Case{"HTTP/1.1 2OO OK\r\n\r\n", "bad status line"},
             Case{"HTTP/1.1 70000 OK\r\n\r\n", "bad status line"},
             Case{"HTTP/1.1 -200 OK\r\n\r\n", "bad status line"},
             Case{"HTTP/1.1 200 \xC3\r\n\r\n", "stream did not contain valid UTF-8"},
             Case{"HTTP/1.1 200 OK\r\nX: \xFF\r\n\r\n", "stream did not contain valid UTF-8"},
             Case{"HTTP/1.1 200 OK\r\nX: " + std::string(max_stream_line_bytes, 'a') + "\r\n\r\n", "line too long"},
         }) {
        auto reader = reader_of(reply);
        auto read = read_stream_status(reader);
        ASSERT_FALSE(read) << reply;
        EXPECT_EQ(read.error().kind, IoErrorKind::invalid_data);
        EXPECT_EQ(read.error().text, text);
    }
}

// The limit includes the line ending. The status line here is exactly max_stream_line_bytes long
// with its "\r\n", and so is the header: 3 + (max - 5) + 2. Both are accepted. One byte more on
// the status line is refused.
TEST(ReadStreamStatus, TakesLinesUpToTheLimit) {
    std::string status_line = "HTTP/1.1 200 ";
    std::string exact = status_line + std::string(max_stream_line_bytes - status_line.size() - 2, 'r') + "\r\n";
    auto reader = reader_of(exact + "A: " + std::string(max_stream_line_bytes - 5, 'h') + "\r\n\r\nbody");
    auto read = read_stream_status(reader);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, 200);
    EXPECT_EQ(rest_of(reader), "body");

    auto over = reader_of(status_line + std::string(max_stream_line_bytes - status_line.size() - 1, 'r') + "\r\n");
    auto refused = read_stream_status(over);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "line too long");
}

// Each line keeps its own ending, and the count equals its length. A last line without LF comes
// back as it is. After that, a read gives 0 bytes and adds nothing.
TEST(ReadStreamLine, ReadsLinesAndTheLastOneWithoutLineFeed) {
    auto reader = reader_of("one\r\ntwo\nlast");
    std::string line;
    for (std::string expected : {"one\r\n", "two\n", "last", ""}) {
        line.clear();
        auto read = read_stream_line(reader, line);
        ASSERT_TRUE(read);
        EXPECT_EQ(line, expected);
        EXPECT_EQ(*read, expected.size());
    }
}

// Long lines are read straight into the line buffer, short ones through the reader's buffer;
// however the source cuts its bytes, each line comes out whole and nothing is lost between them.
TEST(ReadStreamLine, SameLinesWhateverTheSourcePieces) {
    // The fourth line is max_stream_line_bytes - 1 bytes plus '\n', the longest allowed. The last
    // line has no line feed.
    const std::vector<std::string> lines = {"data: " + std::string(100000, 'a') + "\n",
                                            "short\n",
                                            "\n",
                                            std::string(max_stream_line_bytes - 1, 'b') + "\n",
                                            "data: \xC3\xA9" + std::string(9000, 'c') + "\r\n",
                                            "x\n",
                                            std::string(20000, 'd')};
    std::string all;
    for (const auto& line : lines) all += line;
    // Piece sizes cover tiny cuts, cuts inside the multi-byte character, and pieces longer than
    // most lines.
    for (std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{8192}, std::size_t{100003}}) {
        BufferedReader reader(std::make_unique<MemoryByteReader>(all, piece));
        std::string line;
        for (const auto& expected : lines) {
            line.clear();
            auto read = read_stream_line(reader, line);
            ASSERT_TRUE(read) << piece;
            EXPECT_EQ(*read, expected.size()) << piece;
            EXPECT_TRUE(line == expected) << piece << ": line of " << expected.size() << " bytes";
        }
        line.clear();
        auto end = read_stream_line(reader, line);
        ASSERT_TRUE(end);
        EXPECT_EQ(*end, 0u) << piece;
    }
}

// A max_stream_line_bytes line plus its '\n' is one byte too long. A bad byte after 200000 others
// is reported as invalid UTF-8.
TEST(ReadStreamLine, LongLineFaults) {
    auto too_long = reader_of(std::string(max_stream_line_bytes, 'a') + "\nnext\n");
    std::string line;
    auto refused = read_stream_line(too_long, line);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "line too long");

    auto bad = reader_of(std::string(200000, 'a') + "\xFF\n");
    line.clear();
    auto invalid = read_stream_line(bad, line);
    ASSERT_FALSE(invalid);
    EXPECT_EQ(invalid.error().text, "stream did not contain valid UTF-8");
}

// Bytes are appended after what the buffer already holds, never replacing it.
TEST(ReadStreamLine, AppendsToTheBuffer) {
    auto reader = reader_of("b\n");
    std::string line = "a";
    ASSERT_TRUE(read_stream_line(reader, line));
    EXPECT_EQ(line, "ab\n");
}

}  // namespace
}  // namespace vorna
