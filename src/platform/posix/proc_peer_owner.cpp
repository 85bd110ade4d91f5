#include "platform/posix/proc_peer_owner.h"

#include <vector>

#include "platform/file_metadata.h"
#include "platform/proc_net_tcp.h"

namespace vorna {
namespace {

// Far above any desktop's socket count; a larger table is not read, and the token not sent.
constexpr std::size_t max_table_bytes = 64u * 1024 * 1024;

}  // namespace

std::optional<std::uint32_t> proc_peer_owner(const TcpEndpoint& ours, const TcpEndpoint& peer) {
    // Both tables: a dual-stack listener on [::] accepts 127.0.0.1 and shows it in tcp6.
    std::vector<TcpEntry> entries;
    for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        if (auto table = read_small_file(path, max_table_bytes)) {
            auto more = parse_proc_net_tcp(*table);
            entries.insert(entries.end(), more.begin(), more.end());
        }
    }
    return peer_owner(entries, ours, peer);
}

}  // namespace vorna
