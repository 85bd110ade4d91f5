/*
 * Turns the arguments after the program name into one of three option sets, chosen by the first
 * argument, or into an error sentence for the caller to print. An ArgReader walks the arguments in
 * order. Each command's parser takes a flag, pulls its value through value_of or number_of, and
 * checks for the required flags once the arguments run out. Numbers must be whole decimal text
 * inside a fixed range for each flag.
 */
#include "options.h"

#include <charconv>
#include <limits>

namespace vorna::demo {

const char* const usage_text =
    "usage: vorna-demo-daemon pair --name NAME --state-dir DIR\n"
    "       vorna-demo-daemon revoke --state-dir DIR\n"
    "       vorna-demo-daemon serve --port P --state-dir DIR [--seed N] [--scale N] [--control PORT]\n"
    "                               [--tick-ms MS] [--run-ms MS] [--pulse-ms MS] [--refuse]\n"
    "                               [--slow SECONDS] [--reset-mid-body] [--oversized] [--chunked]\n"
    "                               [--bad-status-line] [--bad-header-utf8] [--stream-silent]\n"
    "                               [--stream-non200] [--error-500-json] [--error-500-text]\n"
    "                               [--revoked] [--stream-one-pulse]\n";

namespace {

template <typename T>
std::optional<T> parse_number(std::string_view text, T low, T high) {
    T value{};
    // from_chars takes no leading plus sign or spaces. Text such as "80x" stops early and fails
    // the end check, and "70000" for a uint16_t fails as out of range before the bounds are
    // compared.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

class ArgReader {
public:
    explicit ArgReader(std::span<const std::string_view> args) : args_(args) {}
    bool done() const { return pos_ >= args_.size(); }
    // There is no bounds check here: callers check done() first, or go through value_of.
    std::string_view next() { return args_[pos_++]; }
    // Takes the following argument as the value whatever it looks like, so "--state-dir --port"
    // makes "--port" the directory.
    std::expected<std::string_view, std::string> value_of(std::string_view flag) {
        if (done()) return std::unexpected(std::string(flag) + " needs a value");
        return next();
    }

private:
    std::span<const std::string_view> args_;
    std::size_t pos_ = 0;
};

template <typename T>
std::expected<T, std::string> number_of(ArgReader& reader, std::string_view flag, T low, T high) {
    auto text = reader.value_of(flag);
    if (!text) return std::unexpected(text.error());
    auto value = parse_number<T>(*text, low, high);
    // For --scale 0 the error reads "--scale needs a number from 1 to 1000".
    if (!value)
        return std::unexpected(std::string(flag) + " needs a number from " + std::to_string(low) + " to " +
                               std::to_string(high));
    return *value;
}

std::expected<Command, std::string> parse_pair(ArgReader& reader) {
    PairOptions options;
    bool have_name = false;
    while (!reader.done()) {
        std::string_view flag = reader.next();
        // Every pair flag takes a value, so the value is read before the flag is known; an unknown
        // flag at the very end reports a missing value rather than an unknown option.
        auto value = reader.value_of(flag);
        if (!value) return std::unexpected(value.error());
        if (flag == "--name") {
            options.name = std::string(*value);
            have_name = true;
        } else if (flag == "--state-dir") {
            options.state_dir = std::string(*value);
        } else {
            return std::unexpected("unknown option " + std::string(flag));
        }
    }
    // A repeated flag keeps its last value; an empty --state-dir counts as absent.
    if (!have_name || options.state_dir.empty()) return std::unexpected("pair needs --name and --state-dir");
    return options;
}

std::expected<Command, std::string> parse_revoke(ArgReader& reader) {
    RevokeOptions options;
    while (!reader.done()) {
        std::string_view flag = reader.next();
        auto value = reader.value_of(flag);
        if (!value) return std::unexpected(value.error());
        if (flag != "--state-dir") return std::unexpected("unknown option " + std::string(flag));
        options.state_dir = std::string(*value);
    }
    if (options.state_dir.empty()) return std::unexpected("revoke needs --state-dir");
    return options;
}

std::expected<Command, std::string> parse_serve(ArgReader& reader) {
    ServeOptions options;
    bool have_port = false;
    while (!reader.done()) {
        std::string_view flag = reader.next();
        // Fault switches are looked up before the named options, so a fault name takes precedence.
        // Only --slow consumes a value: "--slow 10" adds Fault::slow and sets slow_seconds to 10.
        if (flag.starts_with("--")) {
            if (auto fault = fault_by_name(flag.substr(2))) {
                // A fault flag given twice is added to the list twice.
                options.faults.push_back(*fault);
                if (*fault == Fault::slow) {
                    auto seconds = number_of<int>(reader, flag, 0, 600);
                    if (!seconds) return std::unexpected(seconds.error());
                    options.slow_seconds = *seconds;
                }
                continue;
            }
        }
        if (flag == "--port") {
            auto port = number_of<std::uint16_t>(reader, flag, 0, 65535);
            if (!port) return std::unexpected(port.error());
            options.port = *port;
            have_port = true;
        } else if (flag == "--control") {
            auto port = number_of<std::uint16_t>(reader, flag, 0, 65535);
            if (!port) return std::unexpected(port.error());
            options.control_port = *port;
        } else if (flag == "--state-dir") {
            auto dir = reader.value_of(flag);
            if (!dir) return std::unexpected(dir.error());
            options.state_dir = std::string(*dir);
        } else if (flag == "--seed") {
            // Every 64-bit value is in range, so these bounds only shape the error text.
            auto seed = number_of<std::uint64_t>(reader, flag, 0, std::numeric_limits<std::uint64_t>::max());
            if (!seed) return std::unexpected(seed.error());
            options.seed = *seed;
        } else if (flag == "--scale") {
            auto scale = number_of<int>(reader, flag, 1, 1000);
            if (!scale) return std::unexpected(scale.error());
            options.scale = *scale;
        } else if (flag == "--tick-ms") {
            // Up to one day; 0 leaves evolution steps to the control port.
            auto ms = number_of<int>(reader, flag, 0, 86400000);
            if (!ms) return std::unexpected(ms.error());
            options.tick_ms = *ms;
        } else if (flag == "--pulse-ms") {
            // Unlike the other times, the pulse interval cannot be 0.
            auto ms = number_of<int>(reader, flag, 1, 600000);
            if (!ms) return std::unexpected(ms.error());
            options.pulse_ms = *ms;
        } else if (flag == "--run-ms") {
            auto ms = number_of<int>(reader, flag, 0, 600000);
            if (!ms) return std::unexpected(ms.error());
            options.run_ms = *ms;
        } else {
            return std::unexpected("unknown option " + std::string(flag));
        }
    }
    if (!have_port || options.state_dir.empty()) return std::unexpected("serve needs --port and --state-dir");
    return options;
}

}  // namespace

std::expected<Command, std::string> parse_command_line(std::span<const std::string_view> args) {
    // args[0] is the command and the rest go to its parser; an empty list or an unknown command is
    // an error, which main prints together with the usage text.
    if (args.empty()) return std::unexpected("name a command: pair, revoke or serve");
    ArgReader reader(args.subspan(1));
    if (args[0] == "pair") return parse_pair(reader);
    if (args[0] == "revoke") return parse_revoke(reader);
    if (args[0] == "serve") return parse_serve(reader);
    return std::unexpected("unknown command " + std::string(args[0]));
}

}  // namespace vorna::demo
