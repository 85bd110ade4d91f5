// The event-stream head and line reader together with the pulse framing. The first input byte picks
// how the bytes arrive; the status and the pulses must come out the same either way.

#include <cstdint>
#include <string>
#include <vector>

#include "api/stream.h"
#include "fuzz_check.h"
#include "watcher/pulse_framing.h"

namespace {

struct StreamReading {
    bool opened = false;
    std::uint16_t status = 0;
    std::string error;
    std::vector<std::string> pulses;  // as compact text
    bool operator==(const StreamReading&) const = default;
};

StreamReading read_all(std::string_view bytes, std::size_t piece) {
    auto reader = vorna::fuzz::reader_over(bytes, piece);
    StreamReading reading;
    auto status = vorna::read_stream_status(reader);
    if (!status) {
        reading.error = status.error().text;
        return reading;
    }
    reading.opened = true;
    reading.status = *status;
    const bool seen = vorna::read_pulse_stream(reader, [&](const nlohmann::json& pulse) {
        FUZZ_CHECK(pulse.is_object());
        reading.pulses.push_back(pulse.dump());
    });
    FUZZ_CHECK(seen == !reading.pulses.empty());
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] % 17;
    const auto bytes = vorna::fuzz::as_text(data + 1, size - 1);
    const auto whole = read_all(bytes, 0);
    FUZZ_CHECK(whole == read_all(bytes, piece));

    // The framing alone, fed the input's lines as they stand.
    vorna::PulseFraming framing;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
        if (auto pulse = framing.take_line(line)) FUZZ_CHECK(pulse->is_object());
        rest.remove_prefix(line.size());
    }
    return 0;
}
