#pragma once
// The daemon's command line.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "faults.h"

namespace vorna::demo {

struct PairOptions {
    std::string name;
    std::filesystem::path state_dir;
};

struct RevokeOptions {
    std::filesystem::path state_dir;
};

struct ServeOptions {
    std::uint16_t port = 0;
    std::filesystem::path state_dir;
    std::uint64_t seed = 1;
    int scale = 1;
    std::optional<std::uint16_t> control_port;
    int tick_ms = 20000;  // time between evolution steps; 0 stops them (the control port can still run them)
    int run_ms = 3000;    // how long a collector run or a fix draft takes
    std::vector<Fault> faults;
    int slow_seconds = 5;
    int pulse_ms = 10000;  // longest time between two pulses on a stream
};

using Command = std::variant<PairOptions, RevokeOptions, ServeOptions>;

// The arguments after the program name; an error text on misuse.
std::expected<Command, std::string> parse_command_line(std::span<const std::string_view> args);

extern const char* const usage_text;

}  // namespace vorna::demo
