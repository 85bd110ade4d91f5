#pragma once

#include <string_view>

#include "framework/framework_error.h"

namespace vorna::qt {

// Hands a notification to org.freedesktop.Notifications on the session bus without waiting for
// the reply; title and body go as text (notification_text.h), whatever they hold. The server's
// capabilities are asked once, at the first notification. Fails when there is no session bus.
FrameworkStatus send_notification(std::string_view app_name, std::string_view desktop_entry, std::string_view title,
                                  std::string_view body);

}  // namespace vorna::qt
