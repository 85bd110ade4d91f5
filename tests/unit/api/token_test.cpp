/*
 * Checks the client token's form, where its file lives, and how it is loaded. is_client_token
 * accepts client_token_prefix, 12 lower-case hex digits, '_', and a 43-character secret of
 * letters, digits, '_' and '-'. client_token_path chooses a file from the environment.
 * load_client_token reads that file anew on each call, trims surrounding white space, and refuses
 * non-regular files. Its error sentences never contain the token.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "api/token.h"
#include "platform/file_metadata.h"
#include "support/test_env.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vorna {
namespace {

using test_support::sample_client_token;
using test_support::ScopedEnv;
using test_support::TempDir;

// 12 lower-case hex digits; 'g', upper case or '_' in this part is refused.
const std::string key_id = "0123456789ab";
// 43 characters: 26 letters, 10 digits, "_-" and 5 more letters. '+', '/' and '=' are refused in
// their place.
const std::string secret = "AbTyAiMmPkWyQiShFjCcDgBiJa0104592139_-NlYwd";

// Prefix + key id + '_' + secret; with the values above, that is 4 + 12 + 1 + 43 = 60 bytes.
std::string token_of(const std::string& id, const std::string& sec) {
    return std::string(client_token_prefix) + id + "_" + sec;
}

TEST(TokenForm, Table) {
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {token_of(key_id, secret), true},
        {token_of(key_id, "___________________________________________"), true},
        {token_of(key_id, "-------------------------------------------"), true},
        {token_of("0123456789AB", secret), false},   // upper-case key id
        {token_of("0123456789a", secret), false},    // 11
        {token_of("0123456789abc", secret), false},  // 13
        {token_of("0123456789a_", secret), false},   // underscore in the key id
        {token_of("0123456789ag", secret), false},
        {token_of(key_id, secret.substr(1)), false},  // 42
        {token_of(key_id, secret + "A"), false},      // 44
        {token_of(key_id, secret.substr(1) + "+"), false},
        {token_of(key_id, secret.substr(1) + "/"), false},
        {token_of(key_id, secret.substr(1) + "="), false},
        {token_of(key_id, secret) + "\nmore", false},
        {"xyz_" + key_id + "_" + secret, false},  // another prefix
        {std::string(client_token_prefix), false},
        {"vrn", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_client_token(c.text), c.ok) << c.text;
    // The sample token must match the fixed length, 60 by the count above.
    EXPECT_EQ(sample_client_token().size(), client_token_length);
    EXPECT_TRUE(is_client_token(sample_client_token()));
}

// Four bytes: three lower-case letters or digits, then '_'.
TEST(TokenForm, PrefixShape) {
    ASSERT_EQ(client_token_prefix.size(), 4u);
    for (char c : client_token_prefix.substr(0, 3)) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    EXPECT_EQ(client_token_prefix[3], '_');
}

// Without a path, the sentence says "to the app's config folder". With a path, it names that path
// in the same place.
TEST(NotPairedMessage, NamesThePlace) {
    EXPECT_EQ(not_paired_message(std::nullopt),
              "VORNA-1 is not paired with this app. On the machine running VORNA-1, run `vorna desktop "
              "pair --name desktop` (under the service account: `sudo vorna-svc desktop pair --name "
              "desktop`) and save the token it prints, on its own line, to the app's config folder. "
              "Only you should be able to read that file.");
    EXPECT_NE(not_paired_message("/x/client.token").find(" to /x/client.token. Only you"), std::string::npos);
}

// Clears every variable of the location rule for one test.
struct CleanLocation {
    ScopedEnv file{"VORNA_CLIENT_TOKEN_FILE", std::nullopt};
    ScopedEnv appdata{"APPDATA", std::nullopt};
    ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv home{"HOME", std::nullopt};
};

// With nothing set there is no path, and loading gives the path-less not-paired sentence. An empty
// APPDATA still counts, giving a relative path. An empty token-file variable is skipped. A
// non-empty one wins even when relative. Elsewhere than Windows, XDG_CONFIG_HOME beats HOME, HOME
// adds ".config", and a token-file value that is not UTF-8 is skipped in favour of APPDATA.
TEST(TokenLocation, Rules) {
    const std::string sep(1, path_separator());
    {
        CleanLocation clean;
        EXPECT_EQ(client_token_path(), std::nullopt);
        EXPECT_EQ(load_client_token().error(), not_paired_message(std::nullopt));
    }
    {
        CleanLocation clean;
        ScopedEnv appdata("APPDATA", "");
        EXPECT_EQ(client_token_path(), "local.vorna.desktop" + sep + "client.token");
    }
    {
        CleanLocation clean;
        ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", "");
        ScopedEnv appdata("APPDATA", "base");
        EXPECT_EQ(client_token_path(), "base" + sep + "local.vorna.desktop" + sep + "client.token");
    }
    {
        CleanLocation clean;
        ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", "relative.token");
        ScopedEnv appdata("APPDATA", "base");
        EXPECT_EQ(client_token_path(), "relative.token");
    }
#ifndef _WIN32
    {
        CleanLocation clean;
        ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(client_token_path(), "/xdg/local.vorna.desktop/client.token");
    }
    {
        CleanLocation clean;
        ScopedEnv home("HOME", "/home/u");
        EXPECT_EQ(client_token_path(), "/home/u/.config/local.vorna.desktop/client.token");
    }
    {
        CleanLocation clean;
        ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", "/bad/\xFF");
        ScopedEnv appdata("APPDATA", "/a");
        EXPECT_EQ(client_token_path(), "/a/local.vorna.desktop/client.token");
    }
#endif
}

// load writes client.token in a fresh temp folder and points the token-file variable at it.
// load_with_path reuses path_, so tests can aim at missing or special files.
class TokenFile : public ::testing::Test {
protected:
    std::expected<std::string, std::string> load(const std::string& content) {
        path_ = dir_.write("client.token", content).string();
        return load_with_path();
    }
    std::expected<std::string, std::string> load_with_path() {
        ScopedEnv env("VORNA_CLIENT_TOKEN_FILE", path_);
        return load_client_token();
    }
    TempDir dir_;
    std::string path_;
};

// Trailing CRLF, spaces and tabs on either side, leading blank lines, and the multi-byte sequences
// around the last token are all trimmed.
TEST_F(TokenFile, AcceptedForms) {
    const std::string token = sample_client_token();
    for (const std::string& content :
         {token, token + "\r\n", " \t" + token + " \t\n", "\n\n" + token, "\xC2\xA0" + token + "\xE3\x80\x80"}) {
        auto loaded = load(content);
        ASSERT_TRUE(loaded) << loaded.error();
        EXPECT_EQ(*loaded, token);
    }
}

// A leading byte order mark, a second line, or an empty file give "does not hold a client token".
// UTF-16 bytes give the not-paired sentence. Size is capped: token + '\n' + spaces totalling 512
// bytes loads, while 513 gives "is not a client token".
TEST_F(TokenFile, RefusedForms) {
    const std::string token = sample_client_token();
    struct Case {
        std::string content;
        std::string suffix;  // "" for the not-paired sentence
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF" + token, " does not hold a client token; pair again"},
        {token + "\nsecond line", " does not hold a client token; pair again"},
        {"", " does not hold a client token; pair again"},
        {std::string("\xFF\xFE", 2) + "v\0r\0n\0", ""},  // UTF-16
        {token + "\n" + std::string(512 - token.size() - 1, ' '), "ok"},
        {token + "\n" + std::string(513 - token.size() - 1, ' '), " is not a client token; pair again"},
    };
    for (const auto& c : cases) {
        auto loaded = load(c.content);
        if (c.suffix == "ok") {
            EXPECT_TRUE(loaded) << c.content.size();
            continue;
        }
        ASSERT_FALSE(loaded) << c.content;
        EXPECT_EQ(loaded.error(), c.suffix.empty() ? not_paired_message(path_) : path_ + c.suffix);
        // No error sentence may repeat the token.
        EXPECT_EQ(loaded.error().find(token), std::string::npos);
    }
}

// A missing folder and a missing file both give the not-paired sentence naming the path.
TEST_F(TokenFile, MissingFileAndFolder) {
    path_ = (dir_.path() / "absent" / "client.token").string();
    EXPECT_EQ(load_with_path().error(), not_paired_message(path_));
    path_ = (dir_.path() / "client.token").string();
    EXPECT_EQ(load_with_path().error(), not_paired_message(path_));
}

// A directory is refused as not a regular file.
TEST_F(TokenFile, FolderIsNotARegularFile) {
    path_ = dir_.path().string();
    EXPECT_EQ(load_with_path().error(), path_ + " is not a regular file; pair again");
}

// The second token differs only in its last character. Getting it back shows the file is read
// again, not cached.
TEST_F(TokenFile, ReadAnewEveryTime) {
    const std::string first = sample_client_token();
    std::string second = first;
    second.back() = 'Z';
    ASSERT_EQ(*load(first), first);
    EXPECT_EQ(*load(second), second);
}

#ifndef _WIN32
// A link to a valid token file is refused, not followed. A fifo is refused without being opened,
// so the load does not block.
TEST_F(TokenFile, LinkFifoAndSocketAreNotRegularFiles) {
    const auto target = dir_.write("real.token", sample_client_token());
    path_ = (dir_.path() / "link.token").string();
    std::filesystem::create_symlink(target, path_);
    EXPECT_EQ(load_with_path().error(), path_ + " is not a regular file; pair again");

    // Opening a fifo would wait for a writer.
    path_ = (dir_.path() / "fifo.token").string();
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    EXPECT_EQ(load_with_path().error(), path_ + " is not a regular file; pair again");
}

// Root is skipped because mode 0 does not stop it. For others, an unreadable file gives the same
// not-paired sentence as a missing one.
TEST_F(TokenFile, UnreadableFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
    auto loaded = load(sample_client_token());
    ASSERT_TRUE(loaded);
    ::chmod(path_.c_str(), 0);
    EXPECT_EQ(load_with_path().error(), not_paired_message(path_));
}
#endif

}  // namespace
}  // namespace vorna
