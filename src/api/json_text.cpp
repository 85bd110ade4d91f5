#include "api/json_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/json.h"
#include "text/utf8.h"

namespace vorna {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

// The bytes of eight that need a look inside a string: quote, backslash, control or non-ASCII. Only
// the lowest flag is exact (a borrow may flag bytes above it), which is the one the reader uses.
std::uint64_t special_string_bytes(std::uint64_t word) {
    const auto zero_in = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t control = (word - ones * 0x20) & ~word & highs;
    return control | zero_in(word ^ (ones * '"')) | zero_in(word ^ (ones * '\\')) | (word & highs);
}

// Where the first byte that needs a look lies in eight bytes read from `at`.
std::size_t first_special(std::uint64_t flags) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    } else {
        return 0;  // looked at byte by byte from the start of the word
    }
}

// Byte order of two keys; most differ in their first bytes, so this beats a call of memcmp.
bool key_less(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    return a.size() < b.size();
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One pass over the text by the grammar of RFC 8259, with the checks of reads_as_written.
class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    bool whole_text() {
        skip_white_space();
        if (!value()) return false;
        skip_white_space();
        return at_ == text_.size();
    }

private:
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    void skip_white_space() {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++at_;
        }
    }

    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool value() {
        switch (peek()) {
            case '{':
                return object();
            case '[':
                return array();
            case '"':
                return string(nullptr);
            case 't':
                return literal("true");
            case 'f':
                return literal("false");
            case 'n':
                return literal("null");
            default:
                return number();
        }
    }

    bool object() {
        if (++depth_ > max_json_depth) return false;
        ++at_;
        skip_white_space();
        if (peek() == '}') {
            ++at_;
            --depth_;
            return true;
        }
        std::string_view previous;
        for (bool first = true;; first = false) {
            if (peek() != '"') return false;
            std::string_view key;
            if (!string(&key)) return false;
            // byte order, as the value's members are kept; equal means a repeated key
            if (!first && !key_less(previous, key)) return false;
            previous = key;
            skip_white_space();
            if (peek() != ':') return false;
            ++at_;
            skip_white_space();
            if (!value()) return false;
            skip_white_space();
            if (peek() == ',') {
                ++at_;
                skip_white_space();
                continue;
            }
            if (peek() != '}') return false;
            ++at_;
            --depth_;
            return true;
        }
    }

    bool array() {
        if (++depth_ > max_json_depth) return false;
        ++at_;
        skip_white_space();
        if (peek() == ']') {
            ++at_;
            --depth_;
            return true;
        }
        for (;;) {
            if (!value()) return false;
            skip_white_space();
            if (peek() == ',') {
                ++at_;
                skip_white_space();
                continue;
            }
            if (peek() != ']') return false;
            ++at_;
            --depth_;
            return true;
        }
    }

    // A string; for a key (`key` given) escapes are left to the reader, and the key's bytes given.
    bool string(std::string_view* key) {
        const std::size_t start = ++at_;
        const std::size_t size = text_.size();
        for (;;) {
            while (at_ + 8 <= size) {
                std::uint64_t word;
                std::memcpy(&word, text_.data() + at_, 8);
                const std::uint64_t flags = special_string_bytes(word);
                if (flags != 0) {
                    at_ += first_special(flags);
                    break;
                }
                at_ += 8;
            }
            if (at_ >= size) return false;
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                if (key) *key = text_.substr(start, at_ - start);
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (key || !escape()) return false;
                continue;
            }
            if (c >= 0x80) {
                auto decoded = decode_utf8_at(text_, at_);
                if (!decoded) return false;
                at_ += decoded->length;
                continue;
            }
            ++at_;
        }
    }

    bool escape() {
        if (at_ + 1 >= text_.size()) return false;
        switch (text_[at_ + 1]) {
            case '"':
            case '\\':
            case '/':
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                at_ += 2;
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        if (at_ + 6 > text_.size()) return false;
        unsigned unit = 0;
        for (std::size_t i = at_ + 2; i < at_ + 6; ++i) {
            if (!is_hex(text_[i])) return false;
            const char c = text_[i];
            unit = unit * 16 + static_cast<unsigned>(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) return false;  // pairs and lone halves: the reader decides
        at_ += 6;
        return true;
    }

    bool number() {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        if (peek() == '0') {
            ++at_;
        } else if (peek() >= '1' && peek() <= '9') {
            while (is_digit(peek())) ++at_;
        } else {
            return false;
        }
        bool integer = true;
        if (peek() == '.') {
            ++at_;
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++at_;
            integer = false;
        }
        bool exponent = false;
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') ++at_;
            if (!is_digit(peek())) return false;
            while (is_digit(peek())) ++at_;
            integer = false;
            exponent = true;
        }
        const std::string_view token = text_.substr(start, at_ - start);
        if (integer && token == "-0") return false;  // the reader keeps it as the integer 0
        if (exponent || token.size() > 20) {
            // out of the double's range either way (also underflow): the reader decides
            double parsed = 0;
            auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), parsed);
            if (ec != std::errc() || end != token.data() + token.size()) return false;
        }
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

}  // namespace

bool reads_as_written(std::string_view text) { return Checker(text).whole_text(); }

std::optional<JsonText> json_value_text(std::string body) {
    if (reads_as_written(body)) return JsonText{std::move(body)};
    auto value = parse_json(body);
    if (!value) return std::nullopt;
    return JsonText{write_compact_json(*value)};
}

}  // namespace vorna
