/*
 * Finds and loads the client token sent with each daemon request. The path comes from
 * VORNA_CLIENT_TOKEN_FILE, else APPDATA, else (off Windows) XDG_CONFIG_HOME or HOME/.config. Each
 * folder is joined with the program identifier and the token file name. load_client_token checks
 * the file's kind and size, reads it under the same byte limit, and accepts only text in the
 * token's shape once trimmed. Every failure is a sentence for the user, most of them asking for
 * pairing again.
 */
#include "api/token.h"

#include "platform/env.h"
#include "platform/file_metadata.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace vorna {
namespace {

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool is_url_safe_base64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// allow_empty lets an empty variable still count as set; only APPDATA passes true, so an empty
// APPDATA still wins over the variables after it.
std::optional<std::string> usable_env(const char* name, bool allow_empty) {
    auto value = env_var(name);
    if (!value || (!allow_empty && value->empty())) return std::nullopt;
    return value;
}

std::string config_file_in(std::string_view folder) {
    return join_path(join_path(folder, program_identifier), client_token_file_name);
}

}  // namespace

std::optional<std::string> client_token_path() {
    if (auto file = usable_env("VORNA_CLIENT_TOKEN_FILE", false)) return file;
    if (auto appdata = usable_env("APPDATA", true)) return config_file_in(*appdata);
#ifndef _WIN32
    if (auto xdg = usable_env("XDG_CONFIG_HOME", false)) return config_file_in(*xdg);
    if (auto home = usable_env("HOME", false)) return config_file_in(join_path(*home, ".config"));
#endif
    return std::nullopt;
}

bool is_client_token(std::string_view text) {
    if (text.size() < client_token_prefix.size() || !text.starts_with(client_token_prefix)) {
        return false;
    }
    const std::string_view rest = text.substr(client_token_prefix.size());
    // The key id runs up to the first underscore, which must sit exactly
    // client_token_key_id_length bytes in; with no underscore, find gives npos and the test fails.
    if (rest.find('_') != client_token_key_id_length) return false;
    for (char c : rest.substr(0, client_token_key_id_length)) {
        if (!is_lower_hex(c)) return false;
    }
    // Everything after that underscore is the secret, and further underscores may appear in it
    // because '_' belongs to its alphabet.
    const std::string_view secret = rest.substr(client_token_key_id_length + 1);
    if (secret.size() != client_token_secret_length) return false;
    for (char c : secret) {
        if (!is_url_safe_base64(c)) return false;
    }
    return true;
}

std::string not_paired_message(std::optional<std::string_view> path) {
    std::string message =
        "VORNA-1 is not paired with this app. On the machine running VORNA-1, run `vorna desktop "
        "pair --name desktop` (under the service account: `sudo vorna-svc desktop pair --name "
        "desktop`) and save the token it prints, on its own line, to ";
    message += path ? std::string(*path) : std::string("the app's config folder");
    message += ". Only you should be able to read that file.";
    return message;
}

std::expected<std::string, std::string> load_client_token() {
    const auto located = client_token_path();
    if (!located) return std::unexpected(not_paired_message(std::nullopt));
    const std::string& path = *located;
    // A path holding a NUL byte is reported as not paired rather than handed on for metadata or
    // reading.
    if (path.find('\0') != std::string::npos) return std::unexpected(not_paired_message(path));

    const auto metadata = symlink_metadata(path);
    if (!metadata) return std::unexpected(not_paired_message(path));
    if (!metadata->is_regular_file) return std::unexpected(path + " is not a regular file; pair again");
    // The size is checked again by read_small_file, since the file can change between the two
    // steps.
    if (metadata->size > client_token_file_limit) {
        return std::unexpected(path + " is not a client token; pair again");
    }

    const auto content = read_small_file(path, client_token_file_limit);
    if (!content) {
        // The file grew past the limit after the size check.
        if (content.error().kind == IoErrorKind::invalid_data) {
            return std::unexpected(path + " is not a client token; pair again");
        }
        return std::unexpected(not_paired_message(path));
    }
    // Invalid UTF-8 reads as not paired rather than as a malformed token.
    if (!is_valid_utf8(*content)) return std::unexpected(not_paired_message(path));

    // Surrounding white space, such as the newline after the saved line, is trimmed; white space
    // inside the token fails the shape check.
    const std::string_view token = strip_white_space(*content);
    if (!is_client_token(token)) {
        return std::unexpected(path + " does not hold a client token; pair again");
    }
    // A copy is returned because `token` views into `content`, which ends with this call.
    return std::string(token);
}

}  // namespace vorna
