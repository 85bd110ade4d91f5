#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/buffered_reader.h"

namespace vorna {

// Most data one event may gather, its joining line feeds included: as much as a pulse read by the
// poll may hold. An event that grows past it ends the stream, as an over-long line does.
inline constexpr std::size_t max_event_data_bytes = 262144;

// The event-stream framing of one connection: "event:" names the event, "data:" lines are joined
// with line feeds, a blank line dispatches. Only an event named exactly `pulse` whose data is one
// JSON object yields a pulse; everything else is dropped without a trace.
class PulseFraming {
public:
    // Takes one line with or without its line end; gives the pulse that it completes, if any.
    // Once the event's data would pass max_event_data_bytes, nothing more is taken and
    // overflowed() holds: the stream must end.
    std::optional<nlohmann::json> take_line(std::string_view line);

    bool overflowed() const { return overflowed_; }

    // The memory the framing keeps for the event being gathered.
    std::size_t held_bytes() const { return event_.capacity() + data_.capacity(); }

private:
    std::optional<nlohmann::json> dispatch();
    void append_data(std::string_view value);

    std::string event_;
    std::string data_;
    bool overflowed_ = false;
};

// Reads the stream line by line until a read fails, the stream ends or an event's data grows too
// long, handing each pulse to `on_pulse` at once. An event that no blank line has closed is
// dropped. Gives whether at least one pulse was handed over.
bool read_pulse_stream(BufferedReader& reader, const std::function<void(const nlohmann::json&)>& on_pulse);

}  // namespace vorna
