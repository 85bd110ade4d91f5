#include "watcher/pulse_framing.h"

#include "api/json.h"
#include "api/stream.h"
#include "text/white_space.h"

namespace vorna {

namespace {

constexpr std::string_view event_field = "event:";
constexpr std::string_view data_field = "data:";

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<nlohmann::json> PulseFraming::take_line(std::string_view raw) {
    auto line = without_line_end(raw);
    if (line.empty()) return dispatch();
    if (line.starts_with(event_field)) {
        event_ = strip_white_space(line.substr(event_field.size()));
    } else if (line.starts_with(data_field)) {
        auto value = line.substr(data_field.size());
        if (value.starts_with(' ')) value.remove_prefix(1);
        if (!data_.empty()) data_ += '\n';
        data_ += value;
    }
    return std::nullopt;
}

std::optional<nlohmann::json> PulseFraming::dispatch() {
    std::optional<nlohmann::json> pulse;
    if (event_ == "pulse" && !data_.empty()) {
        if (auto value = parse_json(data_); value && value->is_object()) pulse = std::move(*value);
    }
    event_.clear();
    data_.clear();
    return pulse;
}

bool read_pulse_stream(BufferedReader& reader, const std::function<void(const nlohmann::json&)>& on_pulse) {
    PulseFraming framing;
    std::string line;
    bool pulse_seen = false;
    for (;;) {
        line.clear();
        auto read = read_stream_line(reader, line);
        if (!read || *read == 0) return pulse_seen;
        if (auto pulse = framing.take_line(line)) {
            on_pulse(*pulse);
            pulse_seen = true;
        }
    }
}

}  // namespace vorna
