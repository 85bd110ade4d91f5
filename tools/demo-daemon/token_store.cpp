/*
 * Issues, records, revokes and checks client tokens kept under a state directory. A token is the
 * shared prefix, a hex key id, an underscore and a URL-safe base64 secret. issue_token returns it
 * once and appends only the key id, the SHA-256 hex digest of the secret text and the client name
 * to the tokens file as one tab-separated line. check_token splits a presented token the same way,
 * hashes its secret and looks for a line with that key id and digest; revoke_tokens empties the
 * file.
 */
#include "token_store.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "api/token.h"

namespace vorna::demo {
namespace {

// The prefix is the client's: both sides must agree on the token form.
constexpr std::string_view token_prefix = client_token_prefix;
constexpr std::size_t key_id_length = client_token_key_id_length;
constexpr std::size_t secret_length = client_token_secret_length;
// read_store stops reading once more than this has been read, so only roughly the first 4 MiB of a
// larger file are checked.
constexpr std::size_t max_store_size = 4 * 1024 * 1024;

std::filesystem::path store_path(const std::filesystem::path& dir) { return dir / "tokens"; }

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool is_url_base64(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool random_bytes(unsigned char* out, std::size_t n) {
    while (n > 0) {
        // getrandom may return fewer bytes than asked for, so the loop continues until all n are
        // filled.
        ssize_t got = ::getrandom(out, n, 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

std::string to_hex(const unsigned char* data, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        // High nibble first: byte 0x3f becomes "3f".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

// URL-safe base64 without padding.
std::string to_url_base64(const unsigned char* data, std::size_t n) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Only the low bits of acc are ever read. At most 13 unread bits are pending after a byte
        // is added, so the bits pushed out of the 32-bit value are never needed.
        acc = (acc << 8) | data[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += alphabet[(acc >> bits) & 63];
        }
    }
    // Leftover bits are padded on the right with zeros. 32 bytes make 42 full characters plus one
    // from the 4 leftover bits, 43 in all, with no '=' padding.
    if (bits > 0) out += alphabet[(acc << (6 - bits)) & 63];
    return out;
}

std::string sha256_hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // An empty result marks failure; check_token refuses on it.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
    return to_hex(digest, length);
}

bool same_bytes(std::string_view a, std::string_view b) {
    // Lengths are compared first; after that every byte is examined, so the time taken does not
    // depend on where the first difference lies.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

std::string read_store(const std::filesystem::path& dir) {
    // O_NOFOLLOW refuses a symbolic link as the tokens file. A missing or unreadable file reads as
    // empty, which accepts no token.
    int fd = ::open(store_path(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return {};
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || text.size() > max_store_size) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string system_text(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool valid_token_form(std::string_view token) {
    constexpr std::size_t prefix_length = token_prefix.size();
    // The length must match exactly; issue_token writes 12 hex digits for its 6-byte key id and 43
    // characters for its 32-byte secret.
    if (token.size() != prefix_length + key_id_length + 1 + secret_length) return false;
    if (token.substr(0, prefix_length) != token_prefix) return false;
    std::string_view key_id = token.substr(prefix_length, key_id_length);
    for (char c : key_id)
        if (!is_lower_hex(c)) return false;
    if (token[prefix_length + key_id_length] != '_') return false;
    for (char c : token.substr(prefix_length + key_id_length + 1))
        if (!is_url_base64(c)) return false;
    return true;
}

std::expected<std::string, std::string> issue_token(const std::filesystem::path& state_dir, std::string_view name) {
    if (!valid_name(name)) return std::unexpected("the name must be 1 to 64 characters without control characters");
    std::error_code ec;
    std::filesystem::create_directories(state_dir, ec);
    if (ec) return std::unexpected("cannot create " + state_dir.string() + ": " + ec.message());
    ::chmod(state_dir.c_str(), 0700);

    std::array<unsigned char, 6> key_id{};
    std::array<unsigned char, 32> secret{};
    if (!random_bytes(key_id.data(), key_id.size()) || !random_bytes(secret.data(), secret.size()))
        return std::unexpected("no random bytes from the system");
    std::string key = to_hex(key_id.data(), key_id.size());
    std::string secret_text = to_url_base64(secret.data(), secret.size());
    std::string token = std::string(token_prefix) + key + "_" + secret_text;

    // Only the digest of the secret text is stored, so the full token exists only in the return
    // value.
    std::string line = key + "\t" + sha256_hex(secret_text) + "\t" + std::string(name) + "\n";
    // O_APPEND adds one line per issue; mode 0600 applies only when the file is created.
    int fd = ::open(store_path(state_dir).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::unexpected(system_text("cannot open " + store_path(state_dir).string()));
    bool ok = write_all(fd, line);
    ::close(fd);
    if (!ok) return std::unexpected(system_text("cannot write " + store_path(state_dir).string()));
    return token;
}

std::expected<std::size_t, std::string> revoke_tokens(const std::filesystem::path& state_dir) {
    std::string text = read_store(state_dir);
    std::size_t count = 0;
    // Counts newline-terminated lines before emptying the file, so malformed lines are counted
    // too.
    for (char c : text)
        if (c == '\n') ++count;
    if (!std::filesystem::exists(store_path(state_dir))) return count;
    // Without O_CREAT, truncation keeps the existing file and its mode but leaves it empty.
    int fd = ::open(store_path(state_dir).c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::unexpected(system_text("cannot truncate " + store_path(state_dir).string()));
    ::close(fd);
    return count;
}

TokenCheck check_token(const std::filesystem::path& state_dir, std::string_view presented) {
    if (presented.empty()) return TokenCheck::missing;
    if (!valid_token_form(presented)) return TokenCheck::refused;
    constexpr std::size_t prefix_length = token_prefix.size();
    std::string_view key = presented.substr(prefix_length, key_id_length);
    std::string digest = sha256_hex(presented.substr(prefix_length + key_id_length + 1));
    if (digest.empty()) return TokenCheck::refused;

    std::string text = read_store(state_dir);
    std::string_view rest = text;
    bool accepted = false;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        std::size_t tab1 = line.find('\t');
        // Lines with fewer than two tabs are skipped; the name after the second tab is not read.
        std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        if (tab2 == std::string_view::npos) continue;
        // Every line is checked, even after a match, and any line with this key id and a matching
        // digest accepts the token.
        if (line.substr(0, tab1) != key) continue;
        if (same_bytes(line.substr(tab1 + 1, tab2 - tab1 - 1), digest)) accepted = true;
    }
    return accepted ? TokenCheck::accepted : TokenCheck::refused;
}

}  // namespace vorna::demo
