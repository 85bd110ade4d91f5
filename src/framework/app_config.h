#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/rgba_picture.h"

namespace vorna {

// A page or file of the embedded content as the content server answers it.
struct ServedContent {
    std::string mime_type;
    std::string bytes;
};

// What the framework takes from the program's embedded configuration.
struct AppConfig {
    std::string identifier;    // ties the single-instance guard and the profile to the program
    std::string product_name;  // shown as the notifications' application name
    // the content for exactly this path (HTML pages with their policy in place), or nothing
    std::function<std::optional<ServedContent>(std::string_view path)> serve;
    // allowed, or the framework's rejection text
    std::function<std::expected<void, std::string>(std::string_view window_label, std::string_view page_url,
                                                   std::string_view command)>
        check_invoke;
    std::optional<RgbaPicture> default_window_icon;
};

}  // namespace vorna
