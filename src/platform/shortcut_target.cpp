/*
 * Turns a shortcut target path into one comparable form: UTF-8 text with backslashes only, no
 * trailing backslash, and lower case.
 */
#include "platform/shortcut_target.h"

#include "text/lossy_text.h"

namespace vorna {

std::string normalize_shortcut_target(std::string_view path) {
    std::string text = utf8_lossy(path);
    for (auto& c : text) {
        if (c == '/') c = '\\';
    }
    while (!text.empty() && text.back() == '\\') text.pop_back();
    return lower_case_full(text);
}

}  // namespace vorna
