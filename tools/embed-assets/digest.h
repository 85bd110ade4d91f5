#pragma once
#include <string>
#include <string_view>

// The policy's hash-source form of the SHA-256 digest of `content`: 'sha256-<base64>'.
std::string hash_source(std::string_view content);
