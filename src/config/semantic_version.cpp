/*
 * Checks text against the semantic-version form: the +build part is cut off and checked first,
 * then the -pre-release part, each with dotted, and what is left must be exactly three
 * dot-separated numbers.
 */
#include "config/semantic_version.h"

#include <algorithm>
#include <cctype>

namespace vorna {

namespace {

// Only digits, with no leading zero except the single digit 0, so "0" and "10" pass and "01" and
// "" fail.
bool is_number(std::string_view part) {
    if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
    return std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool is_identifier(std::string_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

// Dot-separated identifiers; `numeric_rule` rejects numeric identifiers with leading zeros.
bool dotted(std::string_view text, bool numeric_rule) {
    while (true) {
        auto dot = text.find('.');
        auto part = text.substr(0, dot);
        if (!is_identifier(part)) return false;
        bool all_digits = std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
        // Only pre-release parts apply the number rule, so a build part such as 001 passes.
        if (numeric_rule && all_digits && !is_number(part)) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

bool is_semantic_version(std::string_view text) {
    auto plus = text.find('+');
    if (plus != std::string_view::npos) {
        if (!dotted(text.substr(plus + 1), false)) return false;
        text = text.substr(0, plus);
    }
    // The dash is looked for only after the build part is cut off, so in 1.0.0+b-1 the dash is not
    // taken for a pre-release.
    auto dash = text.find('-');
    if (dash != std::string_view::npos) {
        if (!dotted(text.substr(dash + 1), true)) return false;
        text = text.substr(0, dash);
    }
    for (int i = 0; i < 3; ++i) {
        auto dot = text.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return false;
        if (!is_number(text.substr(0, dot))) return false;
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return true;
}

}  // namespace vorna
