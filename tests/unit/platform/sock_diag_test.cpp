// The kernel's socket-diagnostics answers, and who owns the daemon's side of a connection by them.
#include "platform/posix/sock_diag.h"
#include "platform/posix/sock_diag_owner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorna {
namespace {

// Answers of Linux 6.18 (x86-64) to exact lookups, as the program asks them, sequence 1.
// 127.0.0.1:18787 accepted from 127.0.0.1:47616 by a listener of uid 65534
const std::string established4_other_user =
    "7c00000014000000010000007d3c0000020100004963ba007f0000010000000000000000000000007f00000100000000"
    "0000000000000000000000000100000000000000000000000000000000000000feff0000573401000500080000000000"
    "08000f00000000000c00150001000000000000000600160052000000";
// that listener on 127.0.0.1:18787
const std::string listener4_other_user =
    "7c00000014000000010000007d3c0000020a0000496300007f0000010000000000000000000000000000000000000000"
    "0000000000000000000000000200000000000000000000000000000008000000feff0000563401000500080000000000"
    "08000f00000000000c00150001000000000000000600160052000000";
// 127.0.0.1:18788 from 127.0.0.1:46628, accepted by a listener of uid 65534 on [::]: AF_INET6, IPv4-mapped
const std::string established6_mapped_other_user =
    "7c00000014000000010000007d3c00000a0100004964b62400000000000000000000ffff7f0000010000000000000000"
    "0000ffff7f000001000000000400000000000000000000000000000000000000feff0000212101000500080000000000"
    "08000f00000000000c00150001000000000000000600160012000000";
// that listener on [::]:18788
const std::string listener6_any_other_user =
    "8400000014000000010000007d3c00000a0a000049640000000000000000000000000000000000000000000000000000"
    "0000000000000000000000000500000000000000000000000000000008000000feff0000202101000500080000000000"
    "05000b000000000008000f00000000000c00150001000000000000000600160012000000";
// 127.0.0.1:18789 from 127.0.0.1:53860, accepted by a listener of uid 120
const std::string established4_system_account =
    "7c00000014000000010000007d3c0000020100004965d2647f0000010000000000000000000000007f00000100000000"
    "000000000000000000000000070000000000000000000000000000000000000078000000bb1601000500080000000000"
    "08000f00000000000c00150001000000000000000600160052000000";
// 127.0.0.1:18790 from 127.0.0.1:54206 at a listener of uid 65534 that defers accepting until data
// comes: still a request socket, which the kernel reports as SYN_RECV with uid 0 and no inode
const std::string half_open4_other_user =
    "6000000014000000010000007d3c0000020301004966d3be7f0000010000000000000000000000007f00000100000000"
    "0000000000000000000000000a00000000000000840300000000000000000000000000000000000008000f0000000000";
// that listener on 127.0.0.1:18790
const std::string listener4_deferring_other_user =
    "7c00000014000000010000007d3c0000020a0000496600007f0000010000000000000000000000000000000000000000"
    "0000000000000000000000000b00000000000000000000000000000008000000feff0000222101000500080000000000"
    "08000f00000000000c00150001000000000000000600160052000000";
// our own side of that connection, 127.0.0.1:54206, root's
const std::string our_side4_root =
    "7c00000014000000010000007d3c000002010000d3be49667f0000010000000000000000000000007f00000100000000"
    "0000000000000000000000000c0000000000000000000000000000000000000000000000c31601000500080000000000"
    "08000f00000000000c00150001000000000000000600160052000000";
// no socket at 127.0.0.1:18791 from 127.0.0.1:40000: ENOENT, with the request echoed after it
const std::string no_such_socket4 =
    "5c00000002000000010000007d3c0000feffffff4800000014000100010000000000000002060000ffffffff49679c40"
    "7f0000010000000000000000000000007f00000100000000000000000000000000000000ffffffffffffffff";

// Turns hex text into bytes, two characters at a time. The i + 1 bound drops a trailing odd
// character, and an empty string gives no bytes, which is the "nothing" case. A pair that is not
// hex makes std::stoi throw, so the test fails instead of working on a short buffer.
std::vector<std::uint8_t> bytes_of(const std::string& hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The same message under another sequence number (bytes 8 to 11 of its header).
std::string with_sequence(std::string hex, const std::string& sequence) { return hex.replace(16, 8, sequence); }

// Every real answer here was captured for sequence 1, so parsing always expects 1. with_sequence
// is how the cases build answers that belong to another request.
SockDiagAnswer parsed(const std::string& hex) { return parse_sock_diag_answer(bytes_of(hex), 1); }

// A real answer with one field of the socket's description changed: the state (byte 17), the uid
// (bytes 80 to 83) or the inode (bytes 84 to 87).
std::string with_state(std::string hex, const std::string& state) { return hex.replace(34, 2, state); }
std::string with_uid(std::string hex, const std::string& uid) { return hex.replace(160, 8, uid); }
std::string with_inode(std::string hex, const std::string& inode) { return hex.replace(168, 8, inode); }

// 127.0.0.1:18787 from 127.0.0.1:47616 still in its listener's queue: a full socket, no inode yet
const std::string queued4_other_user = with_inode(established4_other_user, "00000000");
// the same connection closed, as the kernel's small record of it
const std::string time_wait4 = with_inode(with_uid(with_state(established4_other_user, "06"), "00000000"), "00000000");
// The FIN_WAIT2 form of time_wait4: the same connection with state 05 and with uid and inode
// zeroed. Both closed records therefore differ from the live answer only in those three fields.
const std::string fin_wait2_record4 =
    with_inode(with_uid(with_state(established4_other_user, "05"), "00000000"), "00000000");

// IPv4 endpoints on 127.0.0.1. The parser must report the IPv4-mapped answer of the dual-stack
// listener in this same plain form, not as an IPv6 address.
TcpEndpoint loopback(std::uint16_t port) { return ipv4_endpoint({127, 0, 0, 1}, port); }
// The all-zero IPv4 endpoint with port 0. It is the remote an IPv4 listener reports, and it is the
// remote the owner search passes when it asks for the listener on a port rather than for a
// connection.
TcpEndpoint mapped_any() { return ipv4_endpoint({0, 0, 0, 0}, 0); }

// One answer and what parsing it must give. socket is compared only when kind is found, so the
// other cases leave it empty.
struct AnswerCase {
    const char* what;
    std::string hex;
    SockDiagAnswer::Kind kind;
    SockDiagSocket socket;
};

// Lets gtest name each instance by its description instead of printing the struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.what; }

class SockDiagAnswers : public ::testing::TestWithParam<AnswerCase> {};

// kind is asserted, not just expected, so a wrong kind stops the case before the socket fields are
// compared; those fields only mean something for a found answer.
TEST_P(SockDiagAnswers, ReadAsTheKernelMeantThem) {
    const auto answer = parsed(GetParam().hex);
    ASSERT_EQ(answer.kind, GetParam().kind);
    if (answer.kind != SockDiagAnswer::Kind::found) return;
    const auto& want = GetParam().socket;
    EXPECT_EQ(answer.socket.local, want.local);
    EXPECT_EQ(answer.socket.remote, want.remote);
    EXPECT_EQ(answer.socket.state, want.state);
    EXPECT_EQ(answer.socket.uid, want.uid);
    EXPECT_EQ(answer.socket.inode, want.inode);
}

using Kind = SockDiagAnswer::Kind;

// The first six answers are real kernel answers; the others are derived from them. Only a
// not-found error is not_found. Any other error code, an answer under another sequence, a cut
// message, a body shorter than a socket description, a length smaller than the header, and an
// empty buffer are all unusable. An answer under a foreign sequence placed before ours must be
// skipped, and ours still found.
INSTANTIATE_TEST_SUITE_P(
    Cases, SockDiagAnswers,
    ::testing::Values(
        AnswerCase{"an accepted IPv4 connection",
                   established4_other_user,
                   Kind::found,
                   {loopback(18787), loopback(47616), 1, 65534, 0x13457}},
        AnswerCase{
            "an IPv4 listener", listener4_other_user, Kind::found, {loopback(18787), mapped_any(), 10, 65534, 0x13456}},
        AnswerCase{"127.0.0.1 accepted by a dual-stack listener",
                   established6_mapped_other_user,
                   Kind::found,
                   {loopback(18788), loopback(46628), 1, 65534, 0x12121}},
        AnswerCase{"a dual-stack listener on [::]",
                   listener6_any_other_user,
                   Kind::found,
                   {TcpEndpoint{{}, 18788}, TcpEndpoint{}, 10, 65534, 0x12120}},
        AnswerCase{"a system account's connection",
                   established4_system_account,
                   Kind::found,
                   {loopback(18789), loopback(53860), 1, 120, 0x116bb}},
        AnswerCase{
            "a half-open connection", half_open4_other_user, Kind::found, {loopback(18790), loopback(54206), 3, 0, 0}},
        AnswerCase{"no such socket", no_such_socket4, Kind::not_found, {}},
        AnswerCase{
            "another error (EPERM)", std::string(no_such_socket4).replace(32, 8, "ffffffff"), Kind::unusable, {}},
        AnswerCase{
            "an answer to another request", with_sequence(established4_other_user, "02000000"), Kind::unusable, {}},
        AnswerCase{"another request's answer before ours",
                   with_sequence(no_such_socket4, "02000000") + established4_system_account,
                   Kind::found,
                   {loopback(18789), loopback(53860), 1, 120, 0x116bb}},
        AnswerCase{"an answer cut inside its message", established4_other_user.substr(0, 2 * 60), Kind::unusable, {}},
        AnswerCase{"a message shorter than a socket's description",
                   "2000000014000000010000007d3c0000020100004963ba007f000001",
                   Kind::unusable,
                   {}},
        AnswerCase{"a header that claims less than itself", "0800000014000000010000007d3c0000", Kind::unusable, {}},
        AnswerCase{"nothing", "", Kind::unusable, {}}));

TEST(SockDiagRequest, IsTheExactLookupTheKernelEchoes) {
    // the error answer carries the request it refuses, byte for byte, after its own code
    const auto echoed = bytes_of(no_such_socket4.substr(2 * 20));
    EXPECT_EQ(sock_diag_request(SockDiagFamily::ipv4, loopback(18791), loopback(40000), 1), echoed);
}

// For an IPv6 lookup, IPv4 endpoints go in as IPv4-mapped IPv6 addresses. This lets the same
// endpoints find sockets that belong to a dual-stack listener.
TEST(SockDiagRequest, NamesIpv4EndpointsInTheirMappedFormForIpv6) {
    const auto request = sock_diag_request(SockDiagFamily::ipv6, loopback(18791), loopback(40000), 7);
    // 72 bytes: the 16-byte netlink header followed by the 56-byte inet_diag_req_v2.
    ASSERT_EQ(request.size(), 72u);
    EXPECT_EQ(request[16], 10);  // AF_INET6
    EXPECT_EQ(request[8], 7);    // the sequence
    // the source address: ::ffff:127.0.0.1
    const std::vector<std::uint8_t> source(request.begin() + 28, request.begin() + 44);
    // Bytes 28 to 43: after the 16-byte header come one byte each of family, protocol, extensions
    // and padding, then the 4-byte state mask and the two 2-byte ports, so the source address
    // starts at byte 28.
    EXPECT_EQ(source, std::vector<std::uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 127, 0, 0, 1}));
}

// One lookup the owner search makes, and the answer it gets.
struct Step {
    // The family the lookup is asked in. At each stage, exact connection and then listener, the
    // search tries ipv4 before ipv6.
    SockDiagFamily family;
    bool for_listener;   // asked with no peer: the listener on the port
    std::string answer;  // hex of a real answer; "unusable" for an unusable one
};

// ours is our own side of the connection and peer is the daemon's side. Every lookup asks about
// the socket at peer. The search must make exactly the listed lookups in the listed order and end
// with kind. uid is compared only when kind is owner.
struct OwnerCase {
    const char* what;
    TcpEndpoint ours;
    TcpEndpoint peer;
    std::vector<Step> steps;
    SockDiagOwner::Kind kind;
    std::uint32_t uid;
};

void PrintTo(const OwnerCase& c, std::ostream* os) { *os << c.what; }

class SockDiagPeerOwner : public ::testing::TestWithParam<OwnerCase> {};

TEST_P(SockDiagPeerOwner, AsksInTurnAndJudgesTheAnswers) {
    const auto& c = GetParam();
    // Counting lookups tells one too many apart from one too few. One too many is flagged inside
    // the callback, and one too few is caught by the count check after the search.
    std::size_t asked = 0;
    const auto owner = sock_diag_peer_owner(
        c.ours, c.peer, [&](SockDiagFamily family, const TcpEndpoint& local, const TcpEndpoint& remote) {
            EXPECT_LT(asked, c.steps.size()) << "one lookup too many";
            // Once the script is used up, a default answer lets the search still finish. The
            // failure has already been recorded, and asked is not advanced past the script.
            if (asked >= c.steps.size()) return SockDiagAnswer{};
            const auto& step = c.steps[asked++];
            EXPECT_EQ(family, step.family) << "lookup " << asked;
            // local is always the daemon's endpoint. remote is ours when asking for the connection
            // itself, or mapped_any() when asking for the listener on the daemon's port.
            EXPECT_EQ(local, c.peer) << "lookup " << asked;
            EXPECT_EQ(remote, step.for_listener ? mapped_any() : c.ours) << "lookup " << asked;
            // "unusable" steps get a default SockDiagAnswer, which the expected outcomes treat as
            // unusable. Real answers are parsed under sequence 1.
            return step.answer == "unusable" ? SockDiagAnswer{} : parsed(step.answer);
        });
    EXPECT_EQ(asked, c.steps.size());
    EXPECT_EQ(owner.kind, c.kind);
    if (owner.kind == SockDiagOwner::Kind::owner) {
        EXPECT_EQ(owner.uid, c.uid);
    }
}

constexpr auto v4 = SockDiagFamily::ipv4;
constexpr auto v6 = SockDiagFamily::ipv6;
using Owner = SockDiagOwner::Kind;

// Together the cases pin the search. It first asks for the exact connection in IPv4, and asks IPv6
// only when IPv4 knows no such socket. A connection with an owner settles the owner by its uid,
// even while it is still queued without an inode, and so does the listener the kernel answers with
// for that port. A closed record, a half-open request socket, or an answer for another socket or
// port sends the search on to the listener, IPv4 then IPv6. An unusable answer ends the search as
// unavailable. When every lookup found nothing, the result is unavailable, otherwise none.
INSTANTIATE_TEST_SUITE_P(
    Cases, SockDiagPeerOwner,
    ::testing::Values(
        OwnerCase{"the accepted connection",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, established4_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"a system account's connection",
                  loopback(53860),
                  loopback(18789),
                  {{v4, false, established4_system_account}},
                  Owner::owner,
                  120},
        OwnerCase{"accepted by a dual-stack listener, found as IPv6 only",
                  loopback(46628),
                  loopback(18788),
                  {{v4, false, no_such_socket4}, {v6, false, established6_mapped_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"the kernel answers with the listener that takes the connection",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, listener4_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"a connection still in its listener's queue is that listener's",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, queued4_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"a closed connection's record names nobody: the listener does",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, time_wait4}, {v4, true, listener4_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"nor does a record in FIN_WAIT2",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, fin_wait2_record4}, {v4, true, listener4_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"a half-open connection is its listener's, not root's",
                  loopback(54206),
                  loopback(18790),
                  {{v4, false, half_open4_other_user}, {v4, true, listener4_deferring_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"half open, its listener found as IPv6",
                  loopback(54206),
                  loopback(18790),
                  {{v4, false, half_open4_other_user},
                   {v4, true, no_such_socket4},
                   {v6, true, listener4_deferring_other_user}},
                  Owner::owner,
                  65534},
        OwnerCase{"half open and no listener left: nobody",
                  loopback(54206),
                  loopback(18790),
                  {{v4, false, half_open4_other_user}, {v4, true, no_such_socket4}, {v6, true, no_such_socket4}},
                  Owner::none,
                  0},
        OwnerCase{"an answer for another socket than the one asked: our own side",
                  loopback(54206),
                  loopback(18790),
                  {{v4, false, our_side4_root}, {v4, true, no_such_socket4}, {v6, true, no_such_socket4}},
                  Owner::none,
                  0},
        OwnerCase{"a listener on another port settles nothing",
                  loopback(47616),
                  loopback(18788),
                  {{v4, false, listener4_other_user}, {v4, true, no_such_socket4}, {v6, true, no_such_socket4}},
                  Owner::none,
                  0},
        OwnerCase{"the kernel knows of nothing: it may lack TCP diagnostics",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, no_such_socket4},
                   {v6, false, no_such_socket4},
                   {v4, true, no_such_socket4},
                   {v6, true, no_such_socket4}},
                  Owner::unavailable,
                  0},
        OwnerCase{"an unusable first answer",
                  loopback(47616),
                  loopback(18787),
                  {{v4, false, "unusable"}},
                  Owner::unavailable,
                  0},
        OwnerCase{"an unusable answer for the listener",
                  loopback(54206),
                  loopback(18790),
                  {{v4, false, half_open4_other_user}, {v4, true, "unusable"}},
                  Owner::unavailable,
                  0}));

}  // namespace
}  // namespace vorna
