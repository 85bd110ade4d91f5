#pragma once
// Serves the embedded content from memory: exact-path lookup, each entry decompressed once when the
// server is made, and the policy put into every HTML page.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/embedded_content.h"
#include "config/policy.h"

namespace vorna {

struct Asset {
    std::string mime_type;
    std::string bytes;
};

class AssetServer {
public:
    AssetServer(const EmbeddedContent& content, ContentSecurityPolicy policy);

    // The entry whose key equals `path` exactly, decompressed; nothing for any other path.
    std::optional<Asset> lookup(std::string_view path) const;
    // The digests for a page's policy: the script digest, then the page's own.
    std::vector<std::string> page_digests(std::string_view path) const;
    // The policy text that goes with the page at `path`.
    std::string policy_for(std::string_view path) const;
    // What the content server answers: lookup(), with the policy injected into HTML pages.
    std::optional<Asset> serve(std::string_view path) const;

    const std::string& script_digest() const { return script_digest_; }
    const ContentSecurityPolicy& policy() const { return policy_; }

private:
    const EmbeddedContent* content_;
    std::vector<std::optional<std::string>> decompressed_;  // per entry of content_->assets
    ContentSecurityPolicy policy_;
    std::string script_digest_;
};

// Brotli-decompresses `stored`, which must give exactly `content_size` bytes.
std::optional<std::string> decompress_asset(std::span<const unsigned char> stored, std::size_t content_size);

}  // namespace vorna
