#pragma once

#include "framework/window.h"

namespace vorna {

// The navigation guard of the window `main`: only the embedded content's origin, in its app form
// (app://localhost) or its http/https form (app.localhost), on any port and path.
bool allow_navigation(const NavigationTarget& target);

}  // namespace vorna
