#pragma once
// The client token: where it lives, its form, and the sentences when it cannot be had.

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "api/program_identifier.h"

namespace vorna {

// The daemon's token format: this prefix, 12 lower-case hex digits, '_', 43 URL-safe base64 chars.
inline constexpr std::string_view client_token_prefix = "vrn_";
inline constexpr std::size_t client_token_key_id_length = 12;
inline constexpr std::size_t client_token_secret_length = 43;
inline constexpr std::size_t client_token_length = 60;
inline constexpr std::size_t client_token_file_limit = 512;

inline constexpr std::string_view client_token_file_name = "client.token";

// The token, or the sentence that says why there is none and what to do. Reads the environment and
// the file anew on every call.
std::expected<std::string, std::string> load_client_token();

// Where the token file is looked for: VORNA_CLIENT_TOKEN_FILE, else APPDATA (on Linux then
// XDG_CONFIG_HOME, then HOME/.config) joined with local.vorna.desktop and client.token.
std::optional<std::string> client_token_path();

// True when the text has the token form exactly.
bool is_client_token(std::string_view text);

// The not-paired sentence, naming the path or "the app's config folder".
std::string not_paired_message(std::optional<std::string_view> path);

}  // namespace vorna
