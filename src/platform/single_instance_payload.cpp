/*
 * Packs a later launch's working directory and arguments into one byte string, and reads such data
 * back. encode_handover joins the directory and the arguments with NUL bytes. decode_handover
 * picks the split by data identifier: NUL-separated for the current form, or '|'-separated up to
 * the first NUL for the legacy one. from_pieces then takes the first piece as the directory and
 * the rest as arguments.
 */
#include "platform/single_instance_payload.h"

#include "text/lossy_text.h"

namespace vorna {
namespace {

// Always yields at least one piece: empty data gives one empty string, and "a\0\0b" gives "a", ""
// and "b".
std::vector<std::string> split(std::string_view data, char separator) {
    std::vector<std::string> pieces;
    while (true) {
        const auto at = data.find(separator);
        pieces.push_back(utf8_lossy(data.substr(0, at)));
        if (at == std::string_view::npos) break;
        data.remove_prefix(at + 1);
    }
    return pieces;
}

// pieces is never empty, because split always returns at least one piece, so front() is defined.
SecondLaunch from_pieces(std::vector<std::string> pieces) {
    SecondLaunch launch;
    launch.cwd = std::move(pieces.front());
    launch.args.assign(std::make_move_iterator(pieces.begin() + 1), std::make_move_iterator(pieces.end()));
    return launch;
}

}  // namespace

std::string encode_handover(std::string_view cwd, const std::vector<std::string>& args) {
    std::string data(cwd);
    for (const auto& arg : args) {
        data.push_back('\0');
        data += arg;
    }
    return data;
}

std::optional<SecondLaunch> decode_handover(std::uintptr_t data_id, std::string_view data) {
    if (data_id == handover_data_id) return from_pieces(split(data, '\0'));
    if (data_id == legacy_handover_data_id) return from_pieces(split(data.substr(0, data.find('\0')), '|'));
    return std::nullopt;
}

}  // namespace vorna
