/*
 * Installs and removes the program's icon PNGs in the user's hicolor theme, one file per built-in
 * size. Before writing, each file is compared with the built-in bytes, and it is rewritten only
 * when it is missing or different.
 */
#include "platform/posix/desktop_icon.h"

#include "platform/posix/file_replace.h"

#include <unistd.h>

#include <string_view>

namespace vorna {
namespace {

constexpr char label[] = "icon";

}  // namespace

std::string desktop_icon_path(const std::string& data_home, int size) {
    const std::string dimension = std::to_string(size);
    // Example: data home /d and size 48 give /d/icons/hicolor/48x48/apps/VORNA-1.png.
    return data_home + "/icons/hicolor/" + dimension + "x" + dimension + "/apps/" + desktop_icon_name + ".png";
}

std::expected<void, std::string> install_desktop_icons(const std::string& data_home,
                                                       std::span<const DesktopIconPng> pngs) {
    for (const auto& png : pngs) {
        const std::string path = desktop_icon_path(data_home, png.size);
        const std::string_view bytes(reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size());
        if (read_whole_file(path) == bytes) continue;
        // The first failing size stops the loop; files already written for earlier sizes stay in
        // place.
        if (auto made = make_folders(path.substr(0, path.rfind('/')), label); !made) return made;
        if (auto written = replace_file(path, bytes, label); !written) return written;
    }
    return {};
}

void remove_desktop_icons(const std::string& data_home) {
    // unlink errors, a missing file among them, are ignored.
    for (const auto& png : desktop_icon_pngs()) (void)unlink(desktop_icon_path(data_home, png.size).c_str());
}

}  // namespace vorna
