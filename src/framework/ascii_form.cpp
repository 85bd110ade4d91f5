#include "framework/ascii_form.h"

#include <string_view>

#include "platform/heap_policy.h"
#include "text/ascii_run.h"
#include "text/utf8.h"

namespace vorna {

std::optional<std::string> ascii_form(std::string_view text) {
    const std::size_t first = ascii_run_length(text.data(), text.size());
    // The first run covers the whole text, so there is nothing to escape.
    if (first == text.size()) return std::nullopt;
    std::string out;
    out.reserve(large_block_capacity(text.size() + text.size() / 16));
    prefer_large_pages(out.data(), out.capacity());
    std::size_t at = first;
    out.append(text.substr(0, at));
    static constexpr char digits[] = "0123456789abcdef";
    const auto append_unit = [&](unsigned unit) {
        out += "\\u";
        // Four lowercase hex digits, high nibble first; every unit here is below 0x10000.
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
    };
    while (at < text.size()) {
        const std::size_t run = ascii_run_length(text.data() + at, text.size() - at);
        out.append(text.substr(at, run));
        at += run;
        if (at >= text.size()) break;
        auto decoded = decode_utf8_at(text, at);
        if (!decoded) return std::nullopt;
        const char32_t code = decoded->code_point;
        if (code >= 0x10000) {
            append_unit(0xD800 + ((code - 0x10000) >> 10));
            append_unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            append_unit(code);
        }
        at += decoded->length;
    }
    return out;
}

}  // namespace vorna
