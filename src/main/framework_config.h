#pragma once

#include "config/app_context.h"
#include "framework/app_config.h"

namespace vorna {

// The framework's view of the application context; the context itself stays whole behind it.
AppConfig framework_config(AppContext context);

}  // namespace vorna
