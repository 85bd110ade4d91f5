// The JSON body reader with its depth guard, and the compact writer: what the reader accepts must be
// written out and read back to the same value, nested at most max_json_depth deep. The text path
// (json_text.h) passes on only bodies the reader accepts, as text of the reader's value.

#include <cstdint>

#include "api/json.h"
#include "api/json_text.h"
#include "fuzz_check.h"

namespace {

int depth_of(const vorna::Json& value) {
    if (!value.is_structured()) return 0;
    int deepest = 0;
    for (const auto& member : value) deepest = std::max(deepest, depth_of(member));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto text = vorna::fuzz::as_text(data, size);
    const auto value = vorna::parse_json(text);
    const auto passed = vorna::json_value_text(std::string(text));
    if (!value) {
        FUZZ_CHECK(!vorna::reads_as_written(text));
        FUZZ_CHECK(!passed.has_value());
        return 0;
    }
    FUZZ_CHECK(passed.has_value());
    const auto passed_value = vorna::parse_json(passed->text);
    FUZZ_CHECK(passed_value.has_value());
    FUZZ_CHECK(*passed_value == *value);
    FUZZ_CHECK(depth_of(*value) <= vorna::max_json_depth);

    const std::string compact = vorna::write_compact_json(*value);
    const auto again = vorna::parse_json(compact);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == *value);
    FUZZ_CHECK(vorna::write_compact_json(*again) == compact);
    (void)vorna::json_str(*value, "error");
    return 0;
}
