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

std::vector<std::string> pulses_of(const std::string& stream, std::size_t piece) {
    BufferedReader reader(std::make_unique<MemoryByteReader>(stream, piece));
    std::vector<std::string> out;
    bool seen = read_pulse_stream(reader, [&](const nlohmann::json& pulse) { out.push_back(pulse.dump()); });
    EXPECT_EQ(seen, !out.empty());
    return out;
}

class PulseStreamFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(PulseStreamFraming, GivesThePulsesOfTheStream) {
    EXPECT_EQ(pulses_of(GetParam().stream, 0), GetParam().pulses);
    // the same bytes arriving a few at a time frame the same way
    EXPECT_EQ(pulses_of(GetParam().stream, 3), GetParam().pulses);
}

const std::string long_comment = ":" + std::string(max_stream_line_bytes - 2, 'x') + "\n";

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
        FramingCase{"a line that is not UTF-8 ends the stream",
                    "event: pulse\ndata: {\"n\":1}\n\n\xFF\n\nevent: pulse\ndata: {\"n\":2}\n\n",
                    {R"({"n":1})"}},
        FramingCase{"the empty stream", "", {}}));

}  // namespace
}  // namespace vorna
