// The token file's text: trimmed of Unicode white space and checked against the token form, which is
// compared here with a plain reading of that form.

#include <cstdint>
#include <string_view>

#include "api/token.h"
#include "fuzz_check.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace {

bool in(char c, char low, char high) { return c >= low && c <= high; }

bool plain_token_form(std::string_view text) {
    if (text.size() != vorna::client_token_length || !text.starts_with(vorna::client_token_prefix)) return false;
    for (std::size_t i = 4; i < 16; ++i) {
        if (!in(text[i], '0', '9') && !in(text[i], 'a', 'f')) return false;
    }
    if (text[16] != '_') return false;
    for (std::size_t i = 17; i < text.size(); ++i) {
        const char c = text[i];
        if (!in(c, 'A', 'Z') && !in(c, 'a', 'z') && !in(c, '0', '9') && c != '_' && c != '-') return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto content = vorna::fuzz::as_text(data, size);
    FUZZ_CHECK(vorna::is_client_token(content) == plain_token_form(content));
    if (!vorna::is_valid_utf8(content)) return 0;
    const auto token = vorna::strip_white_space(content);
    FUZZ_CHECK(vorna::is_client_token(token) == plain_token_form(token));
    FUZZ_CHECK(vorna::strip_white_space(token) == token);
    return 0;
}
