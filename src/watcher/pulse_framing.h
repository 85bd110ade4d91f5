#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/buffered_reader.h"

namespace vorna {

// The event-stream framing of one connection: "event:" names the event, "data:" lines are joined
// with line feeds, a blank line dispatches. Only an event named exactly `pulse` whose data is one
// JSON object yields a pulse; everything else is dropped without a trace.
class PulseFraming {
public:
    // Takes one line with or without its line end; gives the pulse that it completes, if any.
    std::optional<nlohmann::json> take_line(std::string_view line);

private:
    std::optional<nlohmann::json> dispatch();

    std::string event_;
    std::string data_;
};

// Reads the stream line by line until a read fails or the stream ends, handing each pulse to
// `on_pulse` at once. An event that no blank line has closed is dropped. Gives whether at least
// one pulse was handed over.
bool read_pulse_stream(BufferedReader& reader, const std::function<void(const nlohmann::json&)>& on_pulse);

}  // namespace vorna
