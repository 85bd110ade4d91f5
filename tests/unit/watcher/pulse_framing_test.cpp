/*
 * Checks how a server-sent-events byte stream becomes pulses: events named pulse whose data is one
 * JSON object, each handed to a callback as its closing blank line arrives. read_pulse_stream
 * pulls lines through a BufferedReader over a MemoryByteReader. Each case runs with piece 0 and
 * again with piece 3, so framing must not depend on read boundaries. PulseFraming is also fed
 * lines directly through take_line to check its data limit, its overflow state and that it gives
 * memory back after a large event.
 */
#include "watcher/pulse_framing.h"

#include <gtest/gtest.h>

#include <memory>

#include "api/stream.h"
#include "platform/byte_reader.h"

namespace vorna {
namespace {

struct FramingCase {
    const char* what;
    std::string stream;
    std::vector<std::string> pulses;  // compact JSON of each pulse handed over, in order
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.what; }

// Collects what read_pulse_stream hands over. Its result must be true exactly when at least one
// pulse came out.
std::vector<std::string> pulses_of(const std::string& stream, std::size_t piece) {
    BufferedReader reader(std::make_unique<MemoryByteReader>(stream, piece));
    std::vector<std::string> out;
    bool seen = read_pulse_stream(reader, [&](const nlohmann::json& pulse) {
        // a pulse too large to spell out in a case stands as "<big>"
        out.push_back(pulse.contains("p") ? "<big>" : pulse.dump());
    });
    EXPECT_EQ(seen, !out.empty());
    return out;
}

class PulseStreamFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(PulseStreamFraming, GivesThePulsesOfTheStream) {
    EXPECT_EQ(pulses_of(GetParam().stream, 0), GetParam().pulses);
    // the same bytes arriving a few at a time frame the same way
    EXPECT_EQ(pulses_of(GetParam().stream, 3), GetParam().pulses);
}

// A comment line exactly max_stream_line_bytes long: the colon, limit - 2 x's and the LF.
const std::string long_comment = ":" + std::string(max_stream_line_bytes - 2, 'x') + "\n";

// An event whose data, its two lines joined, is `size` bytes: an object, whose first line fills
// a stream line to the limit.
std::string event_of_data_size(std::size_t size) {
    // The 8 counts the opening {"p":" and the closing quote and comma. With 'data: ' (6) and the
    // LF (1), the first line is then exactly max_stream_line_bytes.
    const std::string first = "{\"p\":\"" + std::string(max_stream_line_bytes - 6 - 1 - 8, 'x') + "\",";
    // The 5 counts "q": and the closing brace, and the 1 is the LF that joins the two data lines,
    // so first, LF and second add up to size.
    const std::string second = "\"q\":" + std::string(size - first.size() - 1 - 5, '1') + "}";
    return "event: pulse\ndata: " + first + "\ndata: " + second + "\n\n";
}
// Three of these lines in one event end the stream, so the pulse after them is never read.
const std::string big_data_line = "data: " + std::string(100000, 'z') + "\n";

// Field and event names match case-sensitively, with the event name trimmed. A blank line ends an
// event and clears its data whatever its name. Lines end at LF, CR LF or several CRs before LF,
// but not at a lone CR. Data must be one JSON object with nothing before or after it. An event
// without its closing blank line is dropped. An overlong line, too much event data or a line that
// is not UTF-8 ends the stream.
INSTANTIATE_TEST_SUITE_P(
    Cases, PulseStreamFraming,
    ::testing::Values(
        FramingCase{"one pulse", "event: pulse\ndata: {\"ok\":true}\n\n", {R"({"ok":true})"}},
        FramingCase{"halves joined by a line feed", "event: pulse\ndata: {\"a\":\ndata: 1}\n\n", {R"({"a":1})"}},
        FramingCase{
            "empty data line adds a line feed", "event: pulse\ndata: {\"a\":\ndata:\ndata: 1}\n\n", {R"({"a":1})"}},
        FramingCase{"empty data line first adds nothing", "event: pulse\ndata:\ndata:{\"a\":1}\n\n", {R"({"a":1})"}},
        FramingCase{"no space after the colons", "event:pulse\ndata:{\"a\":1}\n\n", {R"({"a":1})"}},
        FramingCase{"event name trimmed", "event:   pulse  \t\ndata: {}\n\n", {"{}"}},
        FramingCase{"field names are case-sensitive", "Event: pulse\ndata: {}\n\n", {}},
        FramingCase{"event names are case-sensitive", "event: Pulse\ndata: {}\n\n", {}},
        FramingCase{"data without an event name", "data: {}\n\n", {}},
        FramingCase{"CR LF line ends", "event: pulse\r\ndata: {\"a\":1}\r\n\r\n", {R"({"a":1})"}},
        FramingCase{"several CRs and LFs end a line", "event: pulse\r\r\ndata: {}\n\r\n", {"{}"}},
        FramingCase{"a lone CR does not split", "event: pulse\rdata: {}\n\n", {}},
        FramingCase{"array data is dropped", "event: pulse\ndata: [1]\n\n", {}},
        FramingCase{"number data is dropped", "event: pulse\ndata: 7\n\n", {}},
        FramingCase{"data that is not JSON is dropped and the stream goes on",
                    "event: pulse\ndata: nope\n\nevent: pulse\ndata: {\"b\":2}\n\n",
                    {R"({"b":2})"}},
        FramingCase{"trailing text after the object", "event: pulse\ndata: {} x\n\n", {}},
        FramingCase{"a NUL after the object", std::string("event: pulse\ndata: {}\0{\"b\":2}\n\n", 31), {}},
        FramingCase{"a byte order mark before the object", "event: pulse\ndata: \xEF\xBB\xBF{}\n\n", {}},
        FramingCase{"an unclosed event is dropped", "event: pulse\ndata: {}\n", {}},
        FramingCase{"an unclosed event without LF is dropped", "event: pulse\ndata: {}", {}},
        FramingCase{"a name without data", "event: pulse\n\n", {}},
        FramingCase{"a blank line empties another event's data",
                    "event: other\ndata: {\"a\":\n\nevent: pulse\ndata: 1}\n\n",
                    {}},
        FramingCase{"a later event line replaces the name", "event: other\nevent: pulse\ndata: {}\n\n", {"{}"}},
        FramingCase{"comments, ids and unknown fields are skipped",
                    ": keep-alive\nid: 4\nretry: 10\nnote\nevent: pulse\ndata: {\"c\":3}\n\n",
                    {R"({"c":3})"}},
        FramingCase{"two pulses in order",
                    "event: pulse\ndata: {\"n\":1}\n\nevent: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})", R"({"n":2})"}},
        FramingCase{"a line of exactly the limit is read", long_comment + "event: pulse\ndata: {}\n\n", {"{}"}},
        FramingCase{"a line over the limit ends the stream",
                    "event: pulse\ndata: {\"n\":1}\n\n" + std::string(max_stream_line_bytes, 'y') +
                        "\n\nevent: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})"}},
        FramingCase{"an event's data of exactly the limit is read",
                    event_of_data_size(max_event_data_bytes) + "event: pulse\ndata: {}\n\n",
                    {"<big>", "{}"}},
        FramingCase{"an event's data one byte over the limit ends the stream",
                    "event: pulse\ndata: {\"n\":1}\n\n" + event_of_data_size(max_event_data_bytes + 1) +
                        "event: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})"}},
        FramingCase{"endless data lines end the stream",
                    "event: pulse\ndata: {\"n\":1}\n\nevent: pulse\n" + big_data_line + big_data_line + big_data_line +
                        "\nevent: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})"}},
        FramingCase{"a line that is not UTF-8 ends the stream",
                    "event: pulse\ndata: {\"n\":1}\n\n\xFF\n\nevent: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})"}},
        FramingCase{"the empty stream", "", {}}));

// Each data line adds 65000 bytes. Four lines, 260003 bytes with their joining LFs, stay within
// the data limit, and the fifth passes it. From then on the framing stays overflowed, past a blank
// line too, and holds at most 32768 bytes.
TEST(PulseFramingMemory, DataPastTheLimitIsNotKept) {
    PulseFraming framing;
    framing.take_line("event: pulse\n");
    const std::string line = "data: " + std::string(65000, 'd') + "\n";
    // take_line returns a pulse only for the blank line that closes an event, so no data line
    // yields one.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(framing.take_line(line));
    EXPECT_FALSE(framing.overflowed());
    EXPECT_FALSE(framing.take_line(line));
    EXPECT_TRUE(framing.overflowed());
    EXPECT_LE(framing.held_bytes(), 32768u);
    // nothing more is gathered, not even after a blank line
    EXPECT_FALSE(framing.take_line(line));
    EXPECT_FALSE(framing.take_line("\n"));
    EXPECT_LE(framing.held_bytes(), 32768u);
}

// After a 200000-byte pulse is handed over, the held buffer must shrink to at most 32768 bytes, so
// one large event does not keep its memory.
TEST(PulseFramingMemory, ALargeEventsBufferIsGivenBack) {
    PulseFraming framing;
    framing.take_line("event: pulse\n");
    framing.take_line("data: {\"pad\":\"" + std::string(200000, 'p') + "\"}\n");
    EXPECT_GE(framing.held_bytes(), 200000u);
    auto pulse = framing.take_line("\n");
    ASSERT_TRUE(pulse);
    EXPECT_EQ((*pulse)["pad"].get<std::string>().size(), 200000u);
    EXPECT_LE(framing.held_bytes(), 32768u);
    EXPECT_FALSE(framing.overflowed());
}

}  // namespace
}  // namespace vorna
