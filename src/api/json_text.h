#pragma once
// Daemon JSON passed on as text: a body that already reads as the value the JSON reader would
// build from it goes on unchanged, so the common answer is checked once and never rebuilt.

#include <optional>
#include <string>
#include <string_view>

namespace vorna {

// JSON text of one value, in a form the page can parse as it stands.
struct JsonText {
    std::string text;
};

// True when `text` is one JSON value (only space, tab, LF and CR around it) that parses to exactly
// the value parse_json builds, written out by write_compact_json: valid UTF-8, nesting within
// max_json_depth, the members of each object in strictly ascending key order (so no repeated
// key), numbers in range. False also for texts that might qualify but take a closer look (keys
// with escapes, surrogate escapes, the integer -0, numbers at the edge of the range): those go
// the reader's way.
bool reads_as_written(std::string_view text);

// The body as JSON text of the value parse_json builds from it: the body itself when it
// reads_as_written, else the value written compactly; nothing when the body is not JSON.
std::optional<JsonText> json_value_text(std::string body);

}  // namespace vorna
