#include "framework/page_script.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

#include "text/utf8.h"

namespace vorna {
namespace {

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t highs = 0x8080808080808080ULL;

// Eight bytes that go into the literal unchanged: no backslash, quote, control byte or 0xE2 (the
// lead byte of U+2028 and U+2029).
bool plain_bytes(std::uint64_t word) {
    // Sets a high bit when some byte of v is zero; XORing the word with a repeated byte first
    // turns each match of that byte into zero.
    const auto zero_in = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    // Flags bytes below 0x20; bytes from 0x80 up have their high bit set and are never flagged. A
    // borrow can flag an extra byte, but a flag only sends the word to the byte-by-byte path,
    // which handles every byte itself.
    const std::uint64_t control = (word - ones * 0x20) & ~word & highs;
    return (control | zero_in(word ^ (ones * '\\')) | zero_in(word ^ (ones * '\'')) | zero_in(word ^ (ones * 0xE2))) ==
           0;
}

void append_hex_escape(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 0xF];
}

// One literal of `text`, which ends at a character boundary.
void append_literal(std::string& out, std::string_view text) {
    out += '\'';
    std::size_t at = 0;
    const std::size_t size = text.size();
    while (at < size) {
        std::size_t run = at;
        // Plain eight-byte words are copied in one append; a tail shorter than eight bytes always
        // takes the byte path.
        while (run + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + run, 8);
            if (!plain_bytes(word)) break;
            run += 8;
        }
        out.append(text.data() + at, run - at);
        at = run;
        if (at >= size) break;
        const auto c = static_cast<unsigned char>(text[at]);
        if (c == '\\' || c == '\'') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20) {
            // Other control bytes become two-digit hex escapes: a tab, 0x09, is written as \x09.
            append_hex_escape(out, c);
        } else if (c == 0xE2 && at + 2 < size && text[at + 1] == '\x80' &&
                   (text[at + 2] == '\xA8' || text[at + 2] == '\xA9')) {
            // U+2028 and U+2029 (E2 80 A8 and E2 80 A9) are line terminators in JavaScript source,
            // so they are escaped; any other sequence starting with E2 is copied byte by byte.
            out += text[at + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            at += 3;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++at;
    }
    out += '\'';
}

// The engine's scanner grows a literal's buffer by a fixed step beyond about a megabyte, so a
// longer text goes in as pieces joined in the page.
constexpr std::size_t piece_bytes = 256 * 1024;

void append_js_string_literal(std::string& out, std::string_view text) {
    // At or below 262144 bytes the text is a single literal; a 600 KiB text becomes three pieces
    // of 256, 256 and 88 KiB inside ['…','…','…'].join('').
    if (text.size() <= piece_bytes) {
        append_literal(out, text);
        return;
    }
    out += '[';
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + piece_bytes);
        // never inside a character: continuation bytes stay with their lead byte
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
        if (at > 0) out += ',';
        append_literal(out, text.substr(at, end - at));
        at = end;
    }
    out += "].join('')";
}

}  // namespace

std::string ascii_json(std::string json_text) {
    const auto first = std::find_if(json_text.begin(), json_text.end(), [](char c) { return (c & 0x80) != 0; });
    // No byte has its high bit set, so the text is already ASCII and is returned as it is.
    if (first == json_text.end()) return json_text;
    const std::string_view text(json_text);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    std::size_t at = static_cast<std::size_t>(first - json_text.begin());
    out.append(text.substr(0, at));
    static constexpr char digits[] = "0123456789abcdef";
    const auto append_unit = [&](unsigned unit) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += digits[(unit >> shift) & 0xF];
    };
    while (at < text.size()) {
        const auto next = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                                       [](char c) { return (c & 0x80) != 0; });
        const auto run = static_cast<std::size_t>(next - text.begin()) - at;
        out.append(text.substr(at, run));
        at += run;
        if (at >= text.size()) break;
        auto decoded = decode_utf8_at(text, at);
        // Invalid UTF-8 returns the original text, not a partly escaped one.
        if (!decoded) return json_text;
        const char32_t code = decoded->code_point;
        if (code >= 0x10000) {
            append_unit(0xD800 + ((code - 0x10000) >> 10));
            append_unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            append_unit(code);
        }
        at += decoded->length;
    }
    return out;
}

std::string js_string_literal(std::string_view text) {
    std::string out;
    // Room for the two quotes plus a small share for escapes.
    out.reserve(text.size() + text.size() / 32 + 2);
    append_js_string_literal(out, text);
    return out;
}

std::string answer_script(std::string_view target, int call, bool ok, std::string_view json_text) {
    std::string script;
    script.reserve(json_text.size() + json_text.size() / 32 + target.size() + 32);
    // For target t, call 7 and success, this builds t.answer(7,true,'…'); with the JSON text as
    // the literal.
    script.append(target).append(".answer(").append(std::to_string(call)).append(ok ? ",true," : ",false,");
    append_js_string_literal(script, json_text);
    script.append(");");
    return script;
}

// Same shape as answer_script, with t.collect and the token in place of the JSON text.
std::string collect_script(std::string_view target, int call, bool ok, std::string_view token) {
    std::string script;
    script.append(target).append(".collect(").append(std::to_string(call)).append(ok ? ",true," : ",false,");
    append_js_string_literal(script, token);
    script.append(");");
    return script;
}

// Gives t.event('name','…'); with both the event name and the payload escaped as literals.
std::string event_script(std::string_view target, std::string_view event, std::string_view json_text) {
    std::string script;
    script.reserve(json_text.size() + json_text.size() / 32 + target.size() + event.size() + 16);
    script.append(target).append(".event(");
    append_js_string_literal(script, event);
    script += ',';
    append_js_string_literal(script, json_text);
    script.append(");");
    return script;
}

}  // namespace vorna
