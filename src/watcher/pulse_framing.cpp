/*
 * Splits a server-sent event stream into pulse JSON objects. read_pulse_stream reads lines and
 * feeds each one to a single PulseFraming, which records the event name, gathers data lines and
 * dispatches on a blank line. Only a finished pulse event whose data parses as a JSON object comes
 * back. The line and event buffers are emptied on each pass and after each event, and memory above
 * a fixed capacity is released.
 */
#include "watcher/pulse_framing.h"

#include "api/json.h"
#include "api/stream.h"
#include "text/white_space.h"

namespace vorna {

namespace {

constexpr std::string_view event_field = "event:";
constexpr std::string_view data_field = "data:";

// Capacity a buffer may keep between events; a larger one goes back to the allocator, so that one
// large event does not hold its memory for the connection's life.
constexpr std::size_t kept_buffer_capacity = 16384;

std::string_view without_line_end(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// Empties `buffer`, giving its memory back when it has grown large.
void empty_buffer(std::string& buffer) {
    if (buffer.capacity() > kept_buffer_capacity) {
        // clear() keeps the capacity, so swapping with a fresh string is what actually releases a
        // large buffer.
        std::string().swap(buffer);
    } else {
        buffer.clear();
    }
}

}  // namespace

std::optional<nlohmann::json> PulseFraming::take_line(std::string_view raw) {
    // After an overflow every line is ignored, so a partly kept event can never dispatch.
    if (overflowed_) return std::nullopt;
    auto line = without_line_end(raw);
    if (line.empty()) return dispatch();
    if (line.starts_with(event_field)) {
        // A later event: line replaces the earlier name within the same event.
        event_ = strip_white_space(line.substr(event_field.size()));
    } else if (line.starts_with(data_field)) {
        auto value = line.substr(data_field.size());
        if (value.starts_with(' ')) value.remove_prefix(1);
        append_data(value);
    }
    return std::nullopt;
}

void PulseFraming::append_data(std::string_view value) {
    // The joining line feed counts toward the limit. With 262,143 bytes held, an empty second data
    // line needs one more byte and fits, and any further data line overflows.
    const std::size_t joined = data_.empty() ? 0 : 1;
    if (data_.size() + joined + value.size() > max_event_data_bytes) {
        overflowed_ = true;
        empty_buffer(data_);
        return;
    }
    if (joined != 0) data_ += '\n';
    data_ += value;
}

std::optional<nlohmann::json> PulseFraming::dispatch() {
    std::optional<nlohmann::json> pulse;
    // Data from an unnamed or differently named event, and data that does not parse as an object,
    // is discarded together with the event.
    if (event_ == "pulse" && !data_.empty()) {
        if (auto value = parse_json(data_); value && value->is_object()) pulse = std::move(*value);
    }
    empty_buffer(event_);
    empty_buffer(data_);
    return pulse;
}

bool read_pulse_stream(BufferedReader& reader, const std::function<void(const nlohmann::json&)>& on_pulse) {
    PulseFraming framing;
    std::string line;
    bool pulse_seen = false;
    for (;;) {
        empty_buffer(line);
        auto read = read_stream_line(reader, line);
        // A failed read and a zero-length read both end the stream, and the data of an unfinished
        // event is dropped.
        if (!read || *read == 0) return pulse_seen;
        auto pulse = framing.take_line(line);
        if (framing.overflowed()) return pulse_seen;
        if (pulse) {
            on_pulse(*pulse);
            pulse_seen = true;
        }
    }
}

}  // namespace vorna
