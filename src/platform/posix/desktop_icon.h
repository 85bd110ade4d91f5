#pragma once

// The program's icon beside its desktop entry: PNGs named "VORNA-1" in the user's hicolor theme.

#include <expected>
#include <span>
#include <string>

namespace vorna {

inline constexpr char desktop_icon_name[] = "VORNA-1";

// One square size of the icon and its PNG bytes.
struct DesktopIconPng {
    int size = 0;
    std::span<const unsigned char> bytes;
};

// The sizes built into the program (generated from icons/*.png).
std::span<const DesktopIconPng> desktop_icon_pngs();

// <data_home>/icons/hicolor/<size>x<size>/apps/VORNA-1.png
std::string desktop_icon_path(const std::string& data_home, int size);

// Writes each PNG whose file is missing or differs, whole and atomically; or an error text
// labelled "icon".
std::expected<void, std::string> install_desktop_icons(const std::string& data_home,
                                                       std::span<const DesktopIconPng> pngs);

// Deletes the icon files of every built-in size; what is not there is no error, and nothing
// else is reported (the entry's removal has the one line).
void remove_desktop_icons(const std::string& data_home);

}  // namespace vorna
