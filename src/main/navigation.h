#pragma once

#include "framework/window.h"

namespace vorna {

// The navigation guard of the window `main`: only the embedded content's origin as this shell serves
// it (app://localhost), on any port and path.
bool allow_navigation(const NavigationTarget& target);

}  // namespace vorna
