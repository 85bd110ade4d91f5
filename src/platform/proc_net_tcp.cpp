/*
 * Parses the text of /proc/net/tcp and tcp6 into TcpEntry values. parse_proc_net_tcp cuts the
 * table into lines and keeps each one that parse_proc_net_tcp_line accepts, so the heading and
 * malformed lines drop out. An accepted line has a numbered first field, two hex endpoints, a
 * two-character state and a decimal uid. parse_endpoint turns the hex words into address bytes,
 * and state_of maps the state code onto the three TcpEntryState values.
 */
#include "platform/proc_net_tcp.h"

#include <charconv>
#include <cstring>

#include "text/white_space.h"

namespace vorna {
namespace {

constexpr std::string_view state_listen = "0A";
constexpr std::string_view state_time_wait = "06";

// Only the whole text counts: an empty field, an out-of-range value or trailing characters give
// nothing. For example, "4963" in base 16 gives 0x4963, while "49G3" gives nothing.
template <typename Number>
std::optional<Number> parse_number(std::string_view text, int base) {
    Number value{};
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
    return value;
}

// The kernel prints each 32-bit word of the address as it lies in memory, read as a number of
// this machine's byte order; writing the number back gives the address bytes.
std::optional<TcpEndpoint> parse_endpoint(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto hex = text.substr(0, colon);
    // An address is 8 hex digits in tcp (one word) or 32 in tcp6 (four words), and the port must
    // be exactly 4 hex digits.
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    const auto port = parse_number<std::uint16_t>(text.substr(colon + 1), 16);
    if (!port || text.size() - colon - 1 != 4) return std::nullopt;

    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t word = 0; word < hex.size() / 8; ++word) {
        const auto value = parse_number<std::uint32_t>(hex.substr(word * 8, 8), 16);
        if (!value) return std::nullopt;
        // Copying the parsed number's bytes out in this machine's byte order gives the address
        // bytes as they lay in kernel memory.
        std::memcpy(bytes.data() + word * 4, &*value, 4);
    }
    // A one-word address becomes IPv4-mapped, so entries from both tables compare in one form.
    if (hex.size() == 8) return ipv4_endpoint({bytes[0], bytes[1], bytes[2], bytes[3]}, *port);
    return TcpEndpoint{bytes, *port};
}

TcpEntryState state_of(std::string_view code) {
    if (code == state_listen) return TcpEntryState::listening;
    if (code == state_time_wait) return TcpEntryState::time_wait;
    return TcpEntryState::other;
}

}  // namespace

std::optional<TcpEntry> parse_proc_net_tcp_line(std::string_view line) {
    // sl, local, remote, st, tx:rx, tr:when, retrnsmt, uid, ...
    const auto fields = split_white_space(line);
    // A line with fewer than 8 fields, or whose first field lacks the slot number's trailing
    // colon, is the heading or some other line.
    if (fields.size() < 8 || !fields[0].ends_with(':')) return std::nullopt;
    const auto local = parse_endpoint(fields[1]);
    const auto remote = parse_endpoint(fields[2]);
    const auto uid = parse_number<std::uint32_t>(fields[7], 10);
    if (!local || !remote || !uid || fields[3].size() != 2) return std::nullopt;
    return TcpEntry{*local, *remote, state_of(fields[3]), *uid};
}

std::vector<TcpEntry> parse_proc_net_tcp(std::string_view table) {
    std::vector<TcpEntry> entries;
    // A last line without a newline is still parsed, and an empty table gives no entries.
    while (!table.empty()) {
        const auto end = table.find('\n');
        const auto line = table.substr(0, end);
        if (auto entry = parse_proc_net_tcp_line(line)) entries.push_back(*entry);
        if (end == std::string_view::npos) break;
        table.remove_prefix(end + 1);
    }
    return entries;
}

}  // namespace vorna
