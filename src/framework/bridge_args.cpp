#include "framework/bridge_args.h"

namespace vorna {
namespace {

struct TooDeep {};

}  // namespace

std::expected<nlohmann::json, std::string> parse_bridge_args(std::string_view command, std::string_view text) {
    const std::string failure = "invalid arguments for command " + std::string(command);
    nlohmann::json value;
    try {
        auto guard = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if ((event == nlohmann::json::parse_event_t::object_start ||
                 event == nlohmann::json::parse_event_t::array_start) &&
                depth >= kMaxBridgeJsonDepth) {
                throw TooDeep{};
            }
            return true;
        };
        value = nlohmann::json::parse(text.begin(), text.end(), guard, true);
    } catch (const TooDeep&) {
        return std::unexpected(failure + ": nested too deeply");
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(failure + ": " + error.what());
    }
    if (!value.is_object()) return std::unexpected(failure + ": expected a JSON object");
    return value;
}

}  // namespace vorna
