/*
 * Checks the daemon port choice. port_from_env_value accepts only decimal digits, optionally after
 * one '+', with a value from 1 to 65535; anything else, including unset or overflowing text, gives
 * 8787. daemon_port keeps its first value for the whole process.
 */
#include <gtest/gtest.h>

#include "api/port.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

TEST(DaemonPort, EnvironmentValueRule) {
    struct Case {
        std::optional<std::string_view> value;
        std::uint16_t port;
    };
    const Case cases[] = {
        {std::nullopt, 8787}, {"", 8787},      {"0", 8787},      {"-1", 8787}, {"65536", 8787},
        {"80a", 8787},        {" 8080", 8787}, {"8080 ", 8787},  {"+", 8787},  {"-", 8787},
        {"+8080", 8080},      {"08080", 8080}, {"65535", 65535}, {"1", 1},     {"99999999999999999999999", 8787},
        {"+-1", 8787},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(port_from_env_value(c.value), c.port) << (c.value ? std::string(*c.value) : "unset");
    }
}

TEST(DaemonPort, StaysTheSameForTheProcess) {
    const std::uint16_t expected = test_support::test_daemon_port();
    EXPECT_EQ(daemon_port(), expected);
    test_support::set_env("VORNA_DESKTOP_PORT", "1234");
    EXPECT_EQ(daemon_port(), expected);
    // Puts the variable back, so later readers see the test port again.
    test_support::set_env("VORNA_DESKTOP_PORT", std::to_string(expected));
}

}  // namespace
}  // namespace vorna
