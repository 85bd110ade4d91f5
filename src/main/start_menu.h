#pragma once

// The program's Start-menu entry: written once per normal start, removed by --remove-shortcut.
// On Windows the entry is the shell link "VORNA-1.lnk" in the user's Start-menu Programs folder;
// on Linux it is the desktop entry "VORNA-1.desktop" in $XDG_DATA_HOME/applications.

#include <string>

namespace vorna {

// Body of the thread `vorna-startmenu`: writes the entry for the program identifier on a worker
// thread of its own and, when that fails, prints "Start menu entry not written: " and the error
// text on standard error. Prints nothing on success.
void run_start_menu_worker();

// The same for a given program identifier (the identity the entry carries).
void run_start_menu_worker_for(std::string identifier);

// The --remove-shortcut switch: deletes the entry and prints its one line on standard output or
// standard error. Always returns 0, the process's exit status.
int run_remove_shortcut();

}  // namespace vorna
