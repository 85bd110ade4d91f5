// The product-word rewriting: it never fails, only ever adds "-1" after the word, and a second pass
// changes nothing.

#include <cstdint>
#include <string>

#include "brand/brand.h"
#include "fuzz_check.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = vorna::fuzz::as_text(data, size);
    const std::string once = vorna::brand_text(text);
    FUZZ_CHECK(once.size() >= text.size() && (once.size() - text.size()) % 2 == 0);
    if (text.find("VORNA") == std::string_view::npos) FUZZ_CHECK(once == text);
    if (!vorna::is_valid_utf8(text)) return 0;
    FUZZ_CHECK(vorna::is_valid_utf8(once));
    FUZZ_CHECK(vorna::brand_text(once) == once);
    return 0;
}
