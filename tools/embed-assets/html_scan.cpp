/*
 * Finds script elements in HTML by plain case-insensitive text search, without building a tree,
 * and splits them into inline script texts and src values. script_elements yields each element's
 * raw attribute text and body, and attribute looks up one name inside that attribute text.
 * Searches run on a lowercased copy while results are cut from the original at the same offsets,
 * which holds because tolower maps one byte to one byte.
 */
#include "html_scan.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

std::string lower(std::string_view text) {
    std::string out{text};
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

struct ScriptElement {
    std::string attributes;
    std::string text;
};

// The value of attribute `name` in a tag's attribute text, unquoted.
std::optional<std::string> attribute(std::string_view attributes, std::string_view name) {
    // Only the search is case-insensitive: name must already be lowercase, as the callers' "src"
    // is, and returned values keep their original case.
    std::string lowered = lower(attributes);
    std::size_t at = 0;
    while ((at = lowered.find(name, at)) != std::string::npos) {
        bool starts = at == 0 || is_space(lowered[at - 1]);
        std::size_t after = at + name.size();
        std::size_t p = after;
        while (p < lowered.size() && is_space(lowered[p])) ++p;
        // A hit counts only at a word start and when followed by space, '=', '/' or the end, so
        // "data-src" fails the first test and "srcset" the second; the search then resumes past
        // it.
        if (!starts ||
            (after < lowered.size() && !is_space(lowered[after]) && lowered[after] != '=' && lowered[after] != '/')) {
            at = after;
            continue;
        }
        // A name without '=' gives an empty string, so a bare attribute is told apart from an
        // absent one (nullopt).
        if (p >= lowered.size() || lowered[p] != '=') return std::string{};
        ++p;
        while (p < lowered.size() && is_space(lowered[p])) ++p;
        if (p < attributes.size() && (attributes[p] == '"' || attributes[p] == '\'')) {
            char quote = attributes[p];
            auto end = attributes.find(quote, p + 1);
            // An unclosed quote takes the rest of the attribute text as the value.
            if (end == std::string_view::npos) end = attributes.size();
            return std::string{attributes.substr(p + 1, end - p - 1)};
        }
        auto end = p;
        while (end < attributes.size() && !is_space(attributes[end]) && attributes[end] != '>') ++end;
        return std::string{attributes.substr(p, end - p)};
    }
    return std::nullopt;
}

std::vector<ScriptElement> script_elements(std::string_view html) {
    std::vector<ScriptElement> elements;
    std::string lowered = lower(html);
    std::size_t at = 0;
    while ((at = lowered.find("<script", at)) != std::string::npos) {
        // 7 is the length of "<script"; the next character must end the tag name, so "<scripts" is
        // skipped.
        std::size_t name_end = at + 7;
        if (name_end < lowered.size() && !is_space(lowered[name_end]) && lowered[name_end] != '>' &&
            lowered[name_end] != '/') {
            at = name_end;
            continue;
        }
        auto tag_end = lowered.find('>', name_end);
        // A tag with no closing '>' ends the scan with the elements found so far.
        if (tag_end == std::string::npos) break;
        auto close = lowered.find("</script", tag_end + 1);
        if (close == std::string::npos) close = lowered.size();
        // The attribute text starts right after "<script" and runs to the '>', so it keeps a
        // trailing '/' of a self-closing form.
        elements.push_back({std::string{html.substr(name_end, tag_end - name_end)},
                            std::string{html.substr(tag_end + 1, close - tag_end - 1)}});
        at = close;
    }
    return elements;
}

}  // namespace

std::vector<std::string> inline_scripts(std::string_view html) {
    std::vector<std::string> scripts;
    for (auto& element : script_elements(html))
        if (!attribute(element.attributes, "src")) scripts.push_back(std::move(element.text));
    return scripts;
}

std::vector<std::string> script_references(std::string_view html) {
    std::vector<std::string> references;
    for (const auto& element : script_elements(html))
        if (auto src = attribute(element.attributes, "src"); src && !src->empty()) references.push_back(*src);
    return references;
}
