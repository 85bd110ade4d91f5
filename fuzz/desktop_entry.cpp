// The desktop entry reader: any file text gives an Exec target or none without failing, and the entry
// written for an executable reads back as that executable.

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/posix/desktop_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = vorna::fuzz::as_text(data, size);
    (void)vorna::desktop_entry_exec_target(text);

    // Executables come from the system as absolute paths without NUL.
    if (text.empty() || text.front() != '/' || text.find('\0') != std::string_view::npos) return 0;
    const auto written = vorna::desktop_entry_text(text, "local.vorna.desktop");
    const auto target = vorna::desktop_entry_exec_target(written);
    FUZZ_CHECK(target.has_value() && *target == text);
    return 0;
}
