/*
 * Builds the framework's AppConfig from an AppContext, taking its identity and default icon and
 * installing closures that serve assets and check invoke permissions.
 */
#include "main/framework_config.h"

#include <memory>

#include "config/permissions.h"

namespace vorna {

AppConfig framework_config(AppContext context) {
    // The context moves into a shared const object, so both closures keep it alive after this call
    // returns.
    auto shared = std::make_shared<const AppContext>(std::move(context));
    AppConfig config;
    config.identifier = shared->identity.identifier;
    config.product_name = shared->identity.product_name;
    config.serve = [shared](std::string_view path) -> std::optional<ServedContent> {
        auto asset = shared->assets.serve(path);
        if (!asset) return std::nullopt;
        return ServedContent{std::move(asset->mime_type), std::move(asset->bytes)};
    };
    config.check_invoke = [shared](std::string_view label, std::string_view url,
                                   std::string_view command) -> std::expected<void, std::string> {
        return shared->check_invoke(InvokeSource{label, url}, command);
    };
    config.default_window_icon = shared->default_window_icon;
    return config;
}

}  // namespace vorna
