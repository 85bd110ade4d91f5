/*
 * Builds the Content-Security-Policy text and puts it into HTML pages. policy_text joins the
 * directives and appends the script digests to script-src. inject_policy wraps that text in an
 * escaped meta element. It inserts the element where policy_position finds the document head
 * starts: right after a <head> tag, or before the first other element.
 */
#include "config/policy.h"

#include <cctype>

#include "text/ascii.h"

namespace vorna {

// Directives appear in the policy's iteration order, as "name sources", separated by "; ". A
// directive with empty sources is written as its name alone. With a digest D, a script-src of
// "'self'" becomes "script-src 'self' D". Without a script-src directive, the digests are dropped.
std::string policy_text(const ContentSecurityPolicy& policy, std::span<const std::string> script_digests) {
    std::string text;
    for (const auto& [directive, sources] : policy) {
        if (!text.empty()) text += "; ";
        text += directive;
        if (!sources.empty()) text += ' ' + sources;
        if (directive == "script-src")
            for (const auto& digest : script_digests) text += ' ' + digest;
    }
    return text;
}

namespace {

// Escaping '"' keeps the policy from closing the content attribute. '&', '<' and '>' are escaped
// so the value reads back as written.
std::string escape_attribute(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':'; }

// Lower-case name of the tag starting at html[at] == '<', or empty for a closing tag or other markup.
std::string tag_name(std::string_view html, std::size_t at) {
    std::string name;
    // "</head>" yields an empty name, because '/' is not a name character. "<HEAD " yields "head".
    for (std::size_t i = at + 1; i < html.size() && name_char(html[i]); ++i) name += ascii_lower(html[i]);
    return name;
}

// Where the policy element goes: right after <head …>, or, for a page without one, where the
// parser opens the head implicitly (before the first element other than html).
std::size_t policy_position(std::string_view html) {
    // `fallback` is the position just past the last skipped comment, doctype or html tag. It is
    // returned when the markup ends or is left unterminated.
    std::size_t fallback = 0;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string_view::npos) {
        if (html.substr(at, 4) == "<!--") {
            auto end = html.find("-->", at + 4);
            if (end == std::string_view::npos) return fallback;
            at = end + 3;
            fallback = at;
            continue;
        }
        auto close = html.find('>', at);
        if (close == std::string_view::npos) return fallback;
        char next = at + 1 < html.size() ? html[at + 1] : '\0';
        // Covers "<!doctype …>" and "<?…>". Each is skipped so the policy is never put before the
        // doctype.
        if (next == '!' || next == '?') {  // doctype and similar
            at = close + 1;
            fallback = at;
            continue;
        }
        std::string name = tag_name(html, at);
        if (name == "html") {
            at = close + 1;
            fallback = at;
            continue;
        }
        if (name == "head") return close + 1;
        // A '<' not followed by a name, such as in "a < b", is skipped. A closing tag such as
        // "</p>" falls through and becomes the position.
        if (name.empty() && next != '/') {  // a stray '<' in text
            ++at;
            continue;
        }
        // For "<!doctype html><p>x" this is the offset of "<p>".
        return at;
    }
    return fallback;
}

}  // namespace

std::string inject_policy(std::string_view html, std::string_view policy) {
    std::string element = "<meta http-equiv=\"Content-Security-Policy\" content=\"" + escape_attribute(policy) + "\">";
    std::size_t at = policy_position(html);
    std::string out;
    // The output is reserved at its final size, because it is exactly the page plus the element.
    out.reserve(html.size() + element.size());
    out.append(html.substr(0, at)).append(element).append(html.substr(at));
    return out;
}

}  // namespace vorna
