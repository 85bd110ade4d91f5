#pragma once
// Client tokens issued by pairing. The state folder keeps, per token, its key id, the SHA-256 of
// its secret and the client's name, never the secret itself.
#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vorna::demo {

// Whether a text has the client token's form: prefix, 12 lower-case hex digits, '_', 43 base64url characters.
bool valid_token_form(std::string_view token);

// Issues a token for the named client and records it as accepted; gives the token or an error text.
std::expected<std::string, std::string> issue_token(const std::filesystem::path& state_dir, std::string_view name);

// Drops every accepted token; gives how many there were, or an error text.
std::expected<std::size_t, std::string> revoke_tokens(const std::filesystem::path& state_dir);

enum class TokenCheck { accepted, missing, refused };

// Checks a presented token against the state folder, read anew so pairing and revoking act at once.
TokenCheck check_token(const std::filesystem::path& state_dir, std::string_view presented);

}  // namespace vorna::demo
