/*
 * Checks peer_session_verdict, which looks up the peer and this program by process id in a list
 * that maps processes to sessions. The cases pin the rule. A peer in session 0 or in our own
 * session is trusted. A peer in any other session is foreign, and the verdict reports that
 * session. A peer or own process missing from the list, an empty list, or process id 0 gives
 * unknown, even though process 0 is listed.
 */
#include "platform/peer_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorna {
namespace {

constexpr std::uint32_t own_pid = 4200;

// A desktop of two signed-in users: services in session 0, ours in 1, another user's in 2.
const std::vector<ProcessSession> desktop = {
    {0, 0}, {4, 0}, {812, 0}, {3080, 0}, {own_pid, 1}, {5120, 1}, {6400, 2},
};

// kind is always compared; session is compared only when the verdict is foreign.
struct SessionCase {
    const char* what;
    std::vector<ProcessSession> processes;
    std::uint32_t peer_pid;
    SessionVerdict::Kind kind;
    std::uint32_t session;
};

// Lets gtest name each instance by its what text.
void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.what; }

class PeerSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(PeerSession, FollowsTheSessionRule) {
    const auto verdict = peer_session_verdict(GetParam().processes, GetParam().peer_pid, own_pid);
    EXPECT_EQ(verdict.kind, GetParam().kind);
    if (verdict.kind == SessionVerdict::Kind::foreign) {
        EXPECT_EQ(verdict.session, GetParam().session);
    }
}

using Kind = SessionVerdict::Kind;

INSTANTIATE_TEST_SUITE_P(
    Cases, PeerSession,
    ::testing::Values(
        SessionCase{"a service", desktop, 3080, Kind::trusted, 0},
        SessionCase{"a program of our session", desktop, 5120, Kind::trusted, 1},
        SessionCase{"this program itself", desktop, own_pid, Kind::trusted, 1},
        SessionCase{"another user's program", desktop, 6400, Kind::foreign, 2},
        SessionCase{"a process that has gone", desktop, 7000, Kind::unknown, 0},
        SessionCase{"the idle process names nobody", desktop, 0, Kind::unknown, 0},
        SessionCase{"this program missing from the list", {{3080, 0}, {6400, 2}}, 3080, Kind::unknown, 0},
        SessionCase{"an empty list: it could not be read", {}, 3080, Kind::unknown, 0},
        SessionCase{"a service while we run in session 0 too", {{own_pid, 0}, {3080, 0}}, 3080, Kind::trusted, 0},
        SessionCase{"a user's program while we run as a service", {{own_pid, 0}, {5120, 1}}, 5120, Kind::foreign, 1}));

}  // namespace
}  // namespace vorna
