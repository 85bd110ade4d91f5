#include "api/json.h"

namespace vorna {

std::optional<Json> parse_json(std::string_view text) {
    // The reader would take a NUL byte for the end of the text and skip a leading byte order mark;
    // JSON allows neither, in a string or between tokens.
    if (text.find('\0') != std::string_view::npos || text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    if (json_too_deep(text)) return std::nullopt;
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string write_compact_json(const Json& value) {
    return value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::string_view json_str(const Json& value, std::string_view key) {
    if (!value.is_object()) return {};
    const auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

}  // namespace vorna
