// Whom the client token goes to on Windows: the extended TCP table and the session rule, as far as
// Wine carries them.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
// after winsock2.h
#include <windows.h>

#include <array>
#include <cstring>

#include "platform/peer_trust.h"
#include "platform/socket.h"
#include "platform/tcp_owner.h"
#include "platform/win32/process_sessions.h"
#include "platform/win32/tcp_table.h"
#include "support/scripted_peer.h"
#include "windows/wine.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScriptedPeer;

// A loopback connection to a scripted peer that reads one request and then holds, so both ends
// stay open while the TCP table is read. Members initialise in declaration order, so the peer and
// its port exist before connect_loopback uses them.
struct Connection {
    ScriptedPeer peer{{PeerScript{}.read_request().hold()}};
    std::expected<Socket, IoError> socket = connect_loopback(peer.port());

    TcpEndpoint ours() const { return endpoint(true); }
    TcpEndpoint theirs() const { return endpoint(false); }

private:
    // Reads the local or the remote IPv4 address of the socket. The four address bytes are copied
    // as stored, in network order, and only the port goes through ntohs. It dereferences socket,
    // so callers assert the connection first.
    TcpEndpoint endpoint(bool local) const {
        sockaddr_in address{};
        int length = sizeof address;
        const auto s = static_cast<SOCKET>(socket->native());
        if (local) {
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        } else {
            ::getpeername(s, reinterpret_cast<sockaddr*>(&address), &length);
        }
        std::array<std::uint8_t, 4> bytes{};
        std::memcpy(bytes.data(), &address.sin_addr, 4);
        return ipv4_endpoint(bytes, ntohs(address.sin_port));
    }
};

// Each end of a loopback connection is its own row in the table, so the lookup should succeed with
// the endpoints given in either order.
TEST(TcpTable, HoldsBothSidesOfALoopbackConnection) {
    Connection connection;
    ASSERT_TRUE(connection.socket);
    // Waits until the peer has accepted, so the accepted side's row exists before the table is
    // taken.
    ASSERT_TRUE(connection.peer.wait_accepted(1));
    const auto entries = tcp_entries_with_owner_pids();
    EXPECT_TRUE(peer_owner(entries, connection.ours(), connection.theirs()).has_value());
    EXPECT_TRUE(peer_owner(entries, connection.theirs(), connection.ours()).has_value());
}

// The client and the scripted peer both live in this process, so both rows should name its process
// id. That holds only where the table fills in owners.
TEST(TcpTable, NamesThisProcessAsTheOwnerOfBothSides) {
    if (!testing_support::wine_version().empty()) {
        GTEST_SKIP() << "Wine's table does not name owner processes dependably (process id 0 on many rows)";
    }
    Connection connection;
    ASSERT_TRUE(connection.socket);
    ASSERT_TRUE(connection.peer.wait_accepted(1));
    const auto entries = tcp_entries_with_owner_pids();
    EXPECT_EQ(peer_owner(entries, connection.theirs(), connection.ours()), ::GetCurrentProcessId());
    EXPECT_EQ(peer_owner(entries, connection.ours(), connection.theirs()), ::GetCurrentProcessId());
}

// The lookup is given this process's id for both of its process arguments, so the verdict must be
// trusted and must carry the session that ProcessIdToSessionId reports.
TEST(ProcessSessions, ListThisProcessInItsSession) {
    DWORD own_session = 0;
    ASSERT_TRUE(::ProcessIdToSessionId(::GetCurrentProcessId(), &own_session));
    const auto processes = process_sessions();
    ASSERT_FALSE(processes.empty());
    const auto verdict = peer_session_verdict(processes, ::GetCurrentProcessId(), ::GetCurrentProcessId());
    EXPECT_EQ(verdict.kind, SessionVerdict::Kind::trusted);
    EXPECT_EQ(verdict.session, own_session);
}

// The token check runs on the client socket, whose listener is the in-process scripted peer.
TEST(PeerTrust, AListenerOfThisProcessMayReceiveTheToken) {
    // its session is ours (under Wine, whose table does not name owners dependably, nothing is checked)
    Connection connection;
    ASSERT_TRUE(connection.socket);
    EXPECT_TRUE(check_token_peer(*connection.socket));
}

}  // namespace
}  // namespace vorna
