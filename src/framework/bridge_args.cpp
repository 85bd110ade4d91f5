/*
 * Parses a command's argument text into a JSON object. The depth check runs before parsing, and
 * parse exceptions become the rejection text instead of leaving the function.
 */
#include "framework/bridge_args.h"

#include "text/json_nesting.h"

namespace vorna {

std::expected<nlohmann::json, std::string> parse_bridge_args(std::string_view command, std::string_view text) {
    const std::string failure = "invalid arguments for command " + std::string(command);
    if (json_too_deep(text)) return std::unexpected(failure + ": nested too deeply");
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(failure + ": " + error.what());
    }
    // Valid JSON that is an array, string, number or null is still refused.
    if (!value.is_object()) return std::unexpected(failure + ": expected a JSON object");
    return value;
}

}  // namespace vorna
