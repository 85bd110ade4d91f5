#pragma once

#include "framework/desktop_app.h"

namespace vorna {

// The setup step: tray menu, tray icon, TrayHandles, the window `main` (shown unless `hidden`),
// then the threads vorna-startmenu and vorna-pulse. The first failure ends it with its error.
FrameworkStatus setup_app(bool hidden, DesktopApp& app);

}  // namespace vorna
