#pragma once
// The fault switches: each makes the daemon misbehave in one way the client must survive.
#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vorna::demo {

enum class Fault : std::size_t {
    refuse,            // the API port stops listening: connections are refused
    slow,              // every reply waits slow_seconds before it is written
    reset_mid_body,    // the connection is reset halfway through the body
    oversized,         // a body larger than the client accepts
    chunked,           // chunked transfer coding
    bad_status_line,   // a status line without a status code
    bad_header_utf8,   // a header line that is not valid UTF-8
    stream_silent,     // the event stream sends its head and then nothing
    stream_non200,     // the event stream is answered 503 (so the client polls)
    error_500_json,    // every API request answered 500 with a JSON message
    error_500_text,    // every API request answered 500 with a plain-text body
    revoked,           // every token refused as revoked
    stream_one_pulse,  // the event stream closes right after its first pulse
};

inline constexpr std::size_t fault_count = static_cast<std::size_t>(Fault::stream_one_pulse) + 1;

// Name as used on the command line (with "--" before it) and on the control port.
std::string_view fault_name(Fault fault);
std::optional<Fault> fault_by_name(std::string_view name);

class FaultSet {
public:
    void set(Fault fault, bool on) { flags_[static_cast<std::size_t>(fault)].store(on); }
    bool on(Fault fault) const { return flags_[static_cast<std::size_t>(fault)].load(); }
    void set_slow_seconds(int seconds) { slow_seconds_.store(seconds); }
    int slow_seconds() const { return slow_seconds_.load(); }

private:
    std::array<std::atomic<bool>, fault_count> flags_{};
    std::atomic<int> slow_seconds_{5};
};

}  // namespace vorna::demo
