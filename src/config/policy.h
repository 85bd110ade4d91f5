#pragma once
// The content-security policy of the embedded pages and its injection into HTML.

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace vorna {

// Directive name -> its sources as one text ("'self' data:").
using ContentSecurityPolicy = std::map<std::string, std::string, std::less<>>;

// The policy as one header value; `script_digests` are appended to the script sources.
std::string policy_text(const ContentSecurityPolicy& policy, std::span<const std::string> script_digests);

// The page with a <meta http-equiv="Content-Security-Policy"> element carrying `policy` as the
// first element of its <head>.
std::string inject_policy(std::string_view html, std::string_view policy);

}  // namespace vorna
