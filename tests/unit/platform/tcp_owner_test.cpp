/*
 * Checks three parsers: lines of the /proc/net/tcp and tcp6 tables into TcpEntry values, the
 * choice of the uid that owns the far side of a loopback connection, and UID_MIN from login.defs
 * text. A parsed line is compared only on its local and remote endpoints, state and owner.
 * peer_owner gets whole tables built from the sample lines below. Each time it is asked about the
 * connection from loopback_client to loopback_daemon. Each parameterised case prints only its
 * label, so a failure names the case instead of dumping the struct.
 */
#include "platform/tcp_owner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/login_defs.h"
#include "platform/proc_net_tcp.h"

namespace vorna {
namespace {

// Lines as Linux prints them (x86), from a listener of uid 65534 on port 18787 (0x4963).
const std::string heading4 =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode";
// State 0A is what the parser turns into listening, as the expectations show. The remote side is
// all zeros and the uid column holds 65534.
const std::string listen4 =
    "   0: 0100007F:4963 00000000:0000 0A 00000000:00000000 00:00000000 00000000 65534        0 40228 1 "
    "00000000be817e1c 100 0 0 10 0";
// Our own side of the connection: local port 0xDE8A, remote the daemon's port, uid 1000.
// peer_owner must never take this entry as the daemon's owner.
const std::string client4 =
    "  18: 0100007F:DE8A 0100007F:4963 01 00000000:00000000 00:00000000 00000000  1000        0 40229 2 "
    "0000000033717933 20 0 0 10 -1";
// The daemon's side of the same connection, with local and remote swapped relative to client4. Its
// uid 65534 is the owner peer_owner should name.
const std::string accepted4 =
    "  19: 0100007F:4963 0100007F:DE8A 01 00000000:00000000 00:00000000 00000000 65534        0 40230 1 "
    "00000000e78ad930 20 0 0 10 -1";
// State 06 with uid 0, and the line stops after the pointer field, yet it still parses as
// time_wait with owner 0. peer_owner must pass over it.
const std::string time_wait4 =
    "  17: 0100007F:4963 0100007F:DE8A 06 00000000:00000000 03:0000173D 00000000     0        0 0 3 "
    "000000004b327379";
const std::string any_listen4 =
    "   0: 00000000:4963 00000000:0000 0A 00000000:00000000 00:00000000 00000000     0        0 132 1 "
    "0000000036248b04 100 0 0 10 0";
// A tcp6 listener on [::] owned by 65534. Here each address field has 32 hex digits instead of 8.
const std::string listen6_any =
    "   0: 00000000000000000000000000000000:4963 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000 65534        0 30084 1 00000000062e826d 100 0 0 10 0";
// An IPv4-mapped address in the tcp6 table. Its expected entry equals accepted4's, so the parser
// must reduce it to plain IPv4 endpoints.
const std::string accepted6_mapped =
    "   1: 0000000000000000FFFF00000100007F:4963 0000000000000000FFFF00000100007F:DE8A 01 00000000:00000000 "
    "00:00000000 00000000 65534        0 30088 1 000000007669fc1e 20 0 0 10 -1";
// A listener on [::1] owned by uid 120. The expected endpoint is ipv6_loopback, so the last group
// 01000000 must give a final address byte of 1.
const std::string listen6_loopback =
    "   2: 00000000000000000000000001000000:4963 00000000000000000000000000000000:0000 0A 00000000:00000000 "
    "00:00000000 00000000   120        0 30090 1 000000007669fc1f 100 0 0 10 0";

// The hex field 0100007F in the lines above stands for these four bytes, as the expected entries
// show, and 0x4963 is 18787.
const TcpEndpoint loopback_daemon = ipv4_endpoint({127, 0, 0, 1}, 0x4963);
const TcpEndpoint loopback_client = ipv4_endpoint({127, 0, 0, 1}, 0xDE8A);

// Builds [::1] from a default TcpEndpoint, which the [::] cases expect to be all zeros, by setting
// only the last address byte.
TcpEndpoint ipv6_loopback(std::uint16_t port) {
    TcpEndpoint endpoint;
    endpoint.address[15] = 1;
    endpoint.port = port;
    return endpoint;
}

// One parser case; entry is nullopt when the line must be rejected.
struct LineCase {
    const char* what;
    std::string line;
    std::optional<TcpEntry> entry;
};

// gtest picks up this overload to name a parameter in its output, so only the label is shown.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

// Only the four fields the cases pin down are compared; any other TcpEntry fields go unchecked.
bool same(const TcpEntry& a, const TcpEntry& b) {
    return a.local == b.local && a.remote == b.remote && a.state == b.state && a.owner == b.owner;
}

class ProcNetTcpLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ProcNetTcpLine, GivesTheEntry) {
    const auto parsed = parse_proc_net_tcp_line(GetParam().line);
    // Checked first so that the expected entry is dereferenced below only when both sides hold a
    // value.
    ASSERT_EQ(parsed.has_value(), GetParam().entry.has_value());
    if (parsed) {
        EXPECT_TRUE(same(*parsed, *GetParam().entry));
    }
}

// Expected entries give local, remote, state and owner in that order. The rejected lines are the
// heading, a ten-digit address, a G in the port, a negative uid, a line stopping after the state,
// and an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcNetTcpLine,
    ::testing::Values(
        LineCase{"the heading", heading4, std::nullopt},
        LineCase{"an IPv4 listener", listen4,
                 TcpEntry{loopback_daemon, ipv4_endpoint({0, 0, 0, 0}, 0), TcpEntryState::listening, 65534}},
        LineCase{"an established IPv4 connection", accepted4,
                 TcpEntry{loopback_daemon, loopback_client, TcpEntryState::other, 65534}},
        LineCase{"a connection in TIME_WAIT", time_wait4,
                 TcpEntry{loopback_daemon, loopback_client, TcpEntryState::time_wait, 0}},
        LineCase{"a dual-stack listener on [::]", listen6_any,
                 TcpEntry{TcpEndpoint{{}, 0x4963}, TcpEndpoint{}, TcpEntryState::listening, 65534}},
        LineCase{"127.0.0.1 accepted by a dual-stack listener", accepted6_mapped,
                 TcpEntry{loopback_daemon, loopback_client, TcpEntryState::other, 65534}},
        LineCase{"a listener on [::1]", listen6_loopback,
                 TcpEntry{ipv6_loopback(0x4963), TcpEndpoint{}, TcpEntryState::listening, 120}},
        LineCase{"an address of another length", "   0: 0100007F00:4963 00000000:0000 0A 0:0 0:0 0 7 0 1",
                 std::nullopt},
        LineCase{"a port that is not hex", "   0: 0100007F:49G3 00000000:0000 0A 0:0 0:0 0 7 0 1", std::nullopt},
        LineCase{"a uid that is not a number", "   0: 0100007F:4963 00000000:0000 0A 0:0 0:0 0 -7 0 1", std::nullopt},
        LineCase{"a line cut short", "   0: 0100007F:4963 00000000:0000 0A", std::nullopt},
        LineCase{"an empty line", "", std::nullopt}));

TEST(ProcNetTcp, ReadsEveryLineOfATable) {
    // The heading yields no entry, so four lines give three entries.
    const auto entries = parse_proc_net_tcp(heading4 + "\n" + listen4 + "\n" + client4 + "\n" + accepted4 + "\n");
    ASSERT_EQ(entries.size(), 3u);
    // Index 1 is client4, the only line with uid 1000, which shows the entries keep the input
    // order.
    EXPECT_EQ(entries[1].owner, 1000u);
}

// owner is nullopt where peer_owner must decline to name anyone.
struct OwnerCase {
    const char* what;
    std::vector<std::string> lines;
    std::optional<std::uint32_t> owner;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.what; }

class PeerOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(PeerOwner, IsTheOwnerOfThePeersSide) {
    std::string table;
    // Each line gets a closing newline; an empty list gives an empty table.
    for (const auto& line : GetParam().lines) table += line + "\n";
    const auto entries = parse_proc_net_tcp(table);
    EXPECT_EQ(peer_owner(entries, loopback_client, loopback_daemon), GetParam().owner);
}

// The same as accepted4 but with uid 0, so its owner disagrees with listen6_any's 65534.
const std::string accepted4_by_root =
    "  19: 0100007F:4963 0100007F:DE8A 01 00000000:00000000 00:00000000 00000000     0        0 40230 1 "
    "00000000e78ad930 20 0 0 10 -1";

INSTANTIATE_TEST_SUITE_P(
    Cases, PeerOwner,
    ::testing::Values(OwnerCase{"the accepted connection, not our own side", {client4, accepted4}, 65534},
                      OwnerCase{"the accepted connection before its listener", {any_listen4, accepted4}, 65534},
                      OwnerCase{"accepted by a dual-stack listener", {listen6_any, accepted6_mapped}, 65534},
                      OwnerCase{"a TIME_WAIT leftover names no owner", {time_wait4}, std::nullopt},
                      OwnerCase{"a TIME_WAIT leftover does not hide the listener", {time_wait4, listen4}, 65534},
                      OwnerCase{"without the connection, the IPv4 listener", {client4, listen4}, 65534},
                      OwnerCase{"without the connection, the listener on 0.0.0.0", {any_listen4}, 0},
                      OwnerCase{"without the connection, the dual-stack listener", {listen6_any}, 65534},
                      OwnerCase{"a listener on [::1] cannot have accepted 127.0.0.1", {listen6_loopback}, std::nullopt},
                      OwnerCase{"listeners of two owners settle nothing", {any_listen4, listen6_any}, std::nullopt},
                      OwnerCase{"the connection settles it over disagreeing listeners",
                                {any_listen4, listen6_any, accepted4_by_root},
                                0},
                      OwnerCase{"only our own side", {client4}, std::nullopt},
                      OwnerCase{"an empty table", {}, std::nullopt}));

struct LoginDefsCase {
    const char* what;
    std::string text;
    // The uid first_regular_uid must return for the text.
    std::uint32_t first;
};

void PrintTo(const LoginDefsCase& c, std::ostream* os) { *os << c.what; }

class FirstRegularUid : public ::testing::TestWithParam<LoginDefsCase> {};

TEST_P(FirstRegularUid, ReadsUidMin) { EXPECT_EQ(first_regular_uid(GetParam().text), GetParam().first); }

// A missing, commented-out, longer-named, valueless or non-numeric UID_MIN falls back to 1000. Of
// several valid settings, the last one counts, and a CR before the LF is tolerated.
INSTANTIATE_TEST_SUITE_P(
    Cases, FirstRegularUid,
    ::testing::Values(LoginDefsCase{"the Debian file's lines",
                                    "#\n# Min/max values for automatic uid selection in useradd(8)\n#\n"
                                    "UID_MIN\t\t\t 1000\nUID_MAX\t\t\t60000\n# System accounts\n"
                                    "#SYS_UID_MIN\t\t  100\nSUB_UID_MIN\t\t   100000\n",
                                    1000},
                      LoginDefsCase{"another first id", "UID_MIN 500\n", 500},
                      LoginDefsCase{"the last setting wins", "UID_MIN 500\nUID_MIN 2000\n", 2000},
                      LoginDefsCase{"CR LF line ends", "UID_MIN 500\r\n", 500},
                      LoginDefsCase{"a commented setting", "#UID_MIN 500\n", 1000},
                      LoginDefsCase{"a longer key", "UID_MINIMUM 500\nSYS_UID_MIN 100\n", 1000},
                      LoginDefsCase{"a value that is no number", "UID_MIN many\n", 1000},
                      LoginDefsCase{"no value", "UID_MIN\n", 1000}, LoginDefsCase{"an empty file", "", 1000}));

}  // namespace
}  // namespace vorna
