/*
 * Checks the handover between instances. encode_handover writes the working directory and then
 * each argument after a NUL byte. decode_handover splits the data again according to the
 * identifier sent with it. Identifier 1543 is that NUL form. 1542 splits on '|' and ignores
 * everything after the first NUL. Any other identifier yields nothing.
 */
#include "platform/single_instance_payload.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace vorna {
namespace {

TEST(SingleInstancePayload, EncodesWorkingDirectoryThenEachArgumentAfterANul) {
    // The s suffix keeps the embedded NULs, which a plain literal would cut at the first one.
    EXPECT_EQ(encode_handover("C:\\work", {"vorna-desktop.exe", "--hidden"}), "C:\\work\0vorna-desktop.exe\0--hidden"s);
    EXPECT_EQ(encode_handover("C:\\work", {}), "C:\\work");
    // An empty directory with one empty argument encodes as a single NUL.
    EXPECT_EQ(encode_handover("", {""}), "\0"s);
}

TEST(SingleInstancePayload, DecodesBothIdentifiersAndNothingElse) {
    struct Case {
        std::uintptr_t id;
        std::string data;
        std::string cwd;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {1543, "C:\\w\0a.exe\0--hidden"s, "C:\\w", {"a.exe", "--hidden"}},
        {1543, "C:\\w", "C:\\w", {}},
        {1543, "C:\\w\0\0x"s, "C:\\w", {"", "x"}},
        {1543, "", "", {}},
        {1542, "C:\\w|a.exe|--hidden\0ignored|too"s, "C:\\w", {"a.exe", "--hidden"}},
        {1542, "C:\\w", "C:\\w", {}},
    };
    for (const auto& c : cases) {
        const auto launch = decode_handover(c.id, c.data);
        ASSERT_TRUE(launch) << c.id;
        EXPECT_EQ(launch->cwd, c.cwd);
        EXPECT_EQ(launch->args, c.args);
    }
    EXPECT_FALSE(decode_handover(1544, "C:\\w"));
    EXPECT_FALSE(decode_handover(0, ""));
}

TEST(SingleInstancePayload, RoundTrips) {
    const std::vector<std::string> args{"vorna-desktop", "", "--hidden", "a b"};
    const auto launch = decode_handover(handover_data_id, encode_handover("/home/u", args));
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->cwd, "/home/u");
    EXPECT_EQ(launch->args, args);
}

}  // namespace
}  // namespace vorna
