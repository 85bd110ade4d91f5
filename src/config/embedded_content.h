#pragma once
// The web content and configuration texts compiled into the program. The generated source made
// by tools/embed-assets defines embedded_content(); everything in it has static storage.

#include <cstddef>
#include <span>
#include <string_view>

namespace vorna {

struct EmbeddedAsset {
    std::string_view path;  // absolute key, e.g. "/index.html"
    std::string_view mime_type;
    std::span<const unsigned char> stored;  // brotli-compressed bytes
    std::size_t content_size;               // size once decompressed
};

struct EmbeddedPageDigests {
    std::string_view path;                      // an HTML page's key
    std::span<const std::string_view> digests;  // its inline scripts, in hash-source form
};

struct EmbeddedText {
    std::string_view name;  // file name relative to the repository root
    std::string_view text;
};

struct EmbeddedIcon {
    unsigned width;
    unsigned height;
    std::span<const unsigned char> rgba;  // width * height * 4 bytes
};

struct EmbeddedContent {
    std::span<const EmbeddedAsset> assets;
    std::string_view script_digest;  // "'sha256-…'" of the script bundle, or empty without one
    std::span<const EmbeddedPageDigests> page_digests;
    std::string_view app_config;                 // app.conf.json
    std::span<const EmbeddedText> capabilities;  // capabilities/*.json
    std::span<const EmbeddedText> permissions;   // permissions/*.json
    EmbeddedIcon window_icon;                    // empty rgba when there is none
};

const EmbeddedContent& embedded_content();

}  // namespace vorna
