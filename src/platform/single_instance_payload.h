#pragma once

// The data a later launch hands to the running instance: its working directory and its arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorna {

struct SecondLaunch {
    std::vector<std::string> args;
    std::string cwd;
};

// Data identifiers of the WM_COPYDATA handover.
inline constexpr std::uintptr_t handover_data_id = 1543;         // pieces separated by NUL
inline constexpr std::uintptr_t legacy_handover_data_id = 1542;  // up to the first NUL, "|" separated

// The working directory, then for each argument a NUL and the argument.
std::string encode_handover(std::string_view cwd, const std::vector<std::string>& args);

// Reads handed-over data of either identifier (as UTF-8 with replacement characters); nothing
// for any other identifier.
std::optional<SecondLaunch> decode_handover(std::uintptr_t data_id, std::string_view data);

}  // namespace vorna
