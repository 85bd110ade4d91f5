/*
 * Serves the embedded web assets from memory. The constructor Brotli-decompresses every asset
 * once, into `decompressed_`, whose slots line up by index with content.assets. lookup finds an
 * entry by exact path and returns its cached bytes. An entry that failed to decompress is answered
 * as absent. serve adds a policy meta element to HTML pages, built from the shared policy, the
 * script digest and the page's own digests.
 */
#include "config/asset_server.h"

#include <algorithm>
#include <brotli/decode.h>

namespace vorna {

AssetServer::AssetServer(const EmbeddedContent& content, ContentSecurityPolicy policy)
    : content_(&content), policy_(std::move(policy)), script_digest_(content.script_digest) {
    // once here, on the start-up thread, rather than on the main thread for every request
    decompressed_.reserve(content.assets.size());
    for (const auto& asset : content.assets)
        decompressed_.push_back(decompress_asset(asset.stored, asset.content_size));
}

// The buffer is sized to `content_size` and `size` starts there. A stream that needs more room
// fails the decode. One that decodes to fewer bytes, say 90 of 100, fails the size check. Either
// way the result is nothing.
std::optional<std::string> decompress_asset(std::span<const unsigned char> stored, std::size_t content_size) {
    std::string bytes(content_size, '\0');
    std::size_t size = content_size;
    auto result =
        BrotliDecoderDecompress(stored.size(), stored.data(), &size, reinterpret_cast<uint8_t*>(bytes.data()));
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != content_size) return std::nullopt;
    return bytes;
}

std::optional<Asset> AssetServer::lookup(std::string_view path) const {
    const auto& assets = content_->assets;
    auto found = std::find_if(assets.begin(), assets.end(), [&](const EmbeddedAsset& a) { return a.path == path; });
    if (found == assets.end()) return std::nullopt;
    // The iterator's offset into `assets` selects the matching slot in `decompressed_`.
    const auto& bytes = decompressed_[static_cast<std::size_t>(found - assets.begin())];
    if (!bytes) return std::nullopt;
    return Asset{std::string{found->mime_type}, *bytes};
}

std::vector<std::string> AssetServer::page_digests(std::string_view path) const {
    std::vector<std::string> digests;
    // An empty script digest is left out, so a build without a script bundle lists only the page's
    // own digests.
    if (!script_digest_.empty()) digests.push_back(script_digest_);
    for (const auto& page : content_->page_digests)
        if (page.path == path)
            for (auto digest : page.digests) digests.emplace_back(digest);
    return digests;
}

std::string AssetServer::policy_for(std::string_view path) const { return policy_text(policy_, page_digests(path)); }

std::optional<Asset> AssetServer::serve(std::string_view path) const {
    auto asset = lookup(path);
    // Only an exact "text/html" type gets the policy. Every other type is returned byte for byte.
    if (asset && asset->mime_type == "text/html") asset->bytes = inject_policy(asset->bytes, policy_for(path));
    return asset;
}

}  // namespace vorna
