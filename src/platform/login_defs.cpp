#include "platform/login_defs.h"

#include <charconv>
#include <optional>

#include "text/white_space.h"

namespace vorna {
namespace {

// The value of a "UID_MIN <number>" line.
std::optional<std::uint32_t> uid_min_of(std::string_view line) {
    const auto words = split_white_space(line);
    if (words.size() != 2 || words[0] != "UID_MIN") return std::nullopt;
    std::uint32_t number = 0;
    const auto value = words[1];
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc{} || end != value.data() + value.size()) return std::nullopt;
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
