#include "platform/login_defs.h"

#include <charconv>
#include <optional>

namespace vorna {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// The value of a "UID_MIN <number>" line.
std::optional<std::uint32_t> uid_min_of(std::string_view line) {
    constexpr std::string_view key = "UID_MIN";
    line = trimmed(line);
    if (!line.starts_with(key) || line.size() == key.size() || !is_blank(line[key.size()])) return std::nullopt;
    const auto value = trimmed(line.substr(key.size()));
    std::uint32_t number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
    return number;
}

}  // namespace

std::uint32_t first_regular_uid(std::string_view login_defs) {
    std::optional<std::uint32_t> found;
    while (!login_defs.empty()) {
        const auto end = login_defs.find('\n');
        // the last setting wins, as the shadow tools read the file
        if (auto value = uid_min_of(login_defs.substr(0, end))) found = value;
        if (end == std::string_view::npos) break;
        login_defs.remove_prefix(end + 1);
    }
    return found.value_or(default_first_regular_uid);
}

}  // namespace vorna
