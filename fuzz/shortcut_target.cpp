// The shortcut target comparison: the normal form is valid text with no "/" and no trailing "\",
// and normalising it again changes nothing.

#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/shortcut_target.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = vorna::fuzz::as_text(data, size);
    const std::string normal = vorna::normalize_shortcut_target(path);
    FUZZ_CHECK(vorna::is_valid_utf8(normal));
    FUZZ_CHECK(normal.find('/') == std::string::npos);
    FUZZ_CHECK(normal.empty() || normal.back() != '\\');
    FUZZ_CHECK(vorna::normalize_shortcut_target(normal) == normal);
    return 0;
}
