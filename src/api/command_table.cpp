#include "api/command_table.h"

#include <algorithm>

namespace vorna {
namespace {

constexpr std::size_t longest_name =
    std::max_element(command_table.begin(), command_table.end(), [](const CommandRow& a, const CommandRow& b) {
        return a.name.size() < b.name.size();
    })->name.size();

// The rows of each name length; no length is shared by more than two names.
constexpr std::size_t no_row = command_table.size();
constexpr auto rows_by_length = [] {
    std::array<std::array<std::size_t, 2>, longest_name + 1> rows{};
    for (auto& pair : rows) pair = {no_row, no_row};
    for (std::size_t i = 0; i < command_table.size(); ++i) {
        auto& pair = rows[command_table[i].name.size()];
        (pair[0] == no_row ? pair[0] : pair[1]) = i;
    }
    return rows;
}();

static_assert(
    [] {
        std::array<int, longest_name + 1> count{};
        for (const auto& row : command_table) ++count[row.name.size()];
        return std::all_of(count.begin(), count.end(), [](int n) { return n <= 2; });
    }(),
    "the name match compares at most two names of one length");

}  // namespace

const CommandRow* find_command(std::string_view name) {
    if (name.size() > longest_name) return nullptr;
    for (std::size_t i : rows_by_length[name.size()]) {
        if (i != no_row && command_table[i].name == name) return &command_table[i];
    }
    return nullptr;
}

}  // namespace vorna
