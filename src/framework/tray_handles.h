#pragma once

#include <memory>

#include "framework/tray.h"

namespace vorna {

// The tray icon and its `status` menu entry. The setup step stores this record once in the managed
// state; the watcher looks it up for each tray update and only reads it.
struct TrayHandles {
    std::shared_ptr<TrayIcon> tray;
    std::shared_ptr<MenuItem> status_item;
};

}  // namespace vorna
