/*
 * Maps a path to a MIME type by its extension, compared without regard to case, against a fixed
 * table, and falls back to application/octet-stream when nothing matches.
 */
#include "mime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

std::string_view mime_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> types{{
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"ico", "image/vnd.microsoft.icon"},
        {"woff2", "font/woff2"},
        {"woff", "font/woff"},
        {"txt", "text/plain"},
        {"wasm", "application/wasm"},
    }};
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    // A dot counts only after the last slash, so "/a.b/file" has no extension, while "x.tar.gz"
    // gives "gz".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "application/octet-stream";
    // A trailing dot leaves an empty extension, which matches no entry; "/.hidden" yields
    // "hidden".
    std::string extension{path.substr(dot + 1)};
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Linear scan over the table; each extension appears once, so the first match is the only one.
    for (const auto& [ext, type] : types)
        if (ext == extension) return type;
    return "application/octet-stream";
}
