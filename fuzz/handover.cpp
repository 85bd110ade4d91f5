// The single-instance payload a later launch hands over: the first input byte picks the data
// identifier, the rest is the data. Decoded pieces are valid text, and encoding them again gives data
// that decodes to the same launch.

#include <algorithm>
#include <cstdint>

#include "fuzz_check.h"
#include "platform/single_instance_payload.h"
#include "text/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uintptr_t id = data[0] % 3 == 0   ? vorna::handover_data_id
                              : data[0] % 3 == 1 ? vorna::legacy_handover_data_id
                                                 : data[0];
    const auto bytes = vorna::fuzz::as_text(data + 1, size - 1);
    const auto launch = vorna::decode_handover(id, bytes);
    FUZZ_CHECK(launch.has_value() == (id == vorna::handover_data_id || id == vorna::legacy_handover_data_id));
    if (!launch) return 0;
    FUZZ_CHECK(vorna::is_valid_utf8(launch->cwd));
    for (const auto& arg : launch->args) FUZZ_CHECK(vorna::is_valid_utf8(arg));
    if (id == vorna::handover_data_id) {
        FUZZ_CHECK(launch->args.size() == static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0')));
    }

    const auto again =
        vorna::decode_handover(vorna::handover_data_id, vorna::encode_handover(launch->cwd, launch->args));
    FUZZ_CHECK(again && again->cwd == launch->cwd && again->args == launch->args);
    return 0;
}
