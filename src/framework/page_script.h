#pragma once
// Scripts that carry answers and events to a page: the JSON text goes in as one string literal
// that the page parses once, with only the escapes a JavaScript string needs.

#include <string>
#include <string_view>

namespace vorna {

// `text` (UTF-8) as a JavaScript expression giving that string: a single-quoted literal with
// backslash, quote, control characters and the two line separators escaped and everything else as
// it stands; a long text as literals of at most 256 KiB joined in the page.
std::string js_string_literal(std::string_view text);

// JSON text with every character beyond ASCII written as a \u escape: the same value, but text
// the engine keeps one byte per character and parses faster. Outside strings JSON has no such
// characters, so no parsing is needed; text that is not UTF-8 stays as it is.
std::string ascii_json(std::string json_text);

// The page's answer to call `call`: `target` is the page's receiving object, `json_text` the
// value (ok) or the failure value as JSON text.
std::string answer_script(std::string_view target, int call, bool ok, std::string_view json_text);

// The answer to call `call` that waits under `token` for the page to read it.
std::string collect_script(std::string_view target, int call, bool ok, std::string_view token);

// The event `event` with its payload as JSON text.
std::string event_script(std::string_view target, std::string_view event, std::string_view json_text);

}  // namespace vorna
