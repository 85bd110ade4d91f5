// The daemon client's Windows side: Winsock error kinds, token file metadata, APPDATA paths.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "api/outcome.h"
#include "api/token.h"
#include "platform/file_metadata.h"
#include "platform/socket.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"
#include "support/scripted_peer.h"
#include "support/test_env.h"

namespace vorna {
namespace {

using namespace std::chrono_literals;
using test_support::PeerScript;
using test_support::ScopedEnv;
using test_support::ScriptedPeer;
using test_support::TempDir;

// Wine's ntdll exports wine_get_version and Windows' does not, which is how the test tells them
// apart.
bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(WinsockKinds, RefusedConnection) {
    std::uint16_t port = 0;
    {
        // The peer is destroyed at the end of this block, freeing a port on which nothing listens.
        ScriptedPeer peer({}, 0);
        port = peer.port();
    }
    auto connected = connect_loopback(port, 2500ms);
    ASSERT_FALSE(connected);
    EXPECT_EQ(connected.error().kind, IoErrorKind::connection_refused);
    // The error text must end with the Winsock error number in this form.
    EXPECT_TRUE(connected.error().text.ends_with(" (os error 10061)")) << connected.error().text;
}

TEST(WinsockKinds, SilentPeerTimesOut) {
    test_support::TokenFileFixture token;
    // Two scripts, each reading a request and then holding without a reply, match the two requests
    // sent below.
    ScriptedPeer peer({PeerScript{}.read_request().hold(), PeerScript{}.read_request().hold()},
                      test_support::test_daemon_port());
    auto reply = send_request("GET", "/api/state", test_support::sample_client_token(), std::nullopt, 200ms);
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error().kind, IoErrorKind::timed_out);
    EXPECT_TRUE(reply.error().text.ends_with(" (os error 10060)")) << reply.error().text;
    // api_get turns the timeout into a message for the user.
    EXPECT_EQ(api_get("/api/state", 200ms).error(), "VORNA-1 did not answer in time");
}

TEST(TokenMetadata, FileAndFolder) {
    TempDir dir;
    const auto file = dir.write("client.token", "12345").string();
    // The file holds five bytes; a missing path maps to not_found.
    auto metadata = symlink_metadata(file);
    ASSERT_TRUE(metadata) << metadata.error().text;
    EXPECT_TRUE(metadata->is_regular_file);
    EXPECT_EQ(metadata->size, 5u);
    auto folder = symlink_metadata(dir.path().string());
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->is_directory);
    EXPECT_FALSE(folder->is_regular_file);
    auto missing = symlink_metadata((dir.path() / "none").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, IoErrorKind::not_found);
}

TEST(TokenMetadata, SymbolicLinkIsNotARegularFile) {
    if (running_under_wine()) GTEST_SKIP() << "Wine has no symbolic links or reparse tags";
    TempDir dir;
    const auto target = dir.write("real.token", test_support::sample_client_token());
    const auto link = dir.path() / "link.token";
    // The unprivileged flag works only where the system allows it, hence the skip when creation
    // fails.
    if (!::CreateSymbolicLinkW(link.wstring().c_str(), target.wstring().c_str(),
                               SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
        GTEST_SKIP() << "creating symbolic links needs developer mode or a privilege here";
    }
    // load_client_token must refuse the link even though its target holds a valid token.
    ScopedEnv env("VORNA_CLIENT_TOKEN_FILE", link.string());
    EXPECT_EQ(load_client_token().error(), link.string() + " is not a regular file; pair again");
}

TEST(TokenLocation, AppDataPathWithBackslashes) {
    TempDir dir;
    const std::string appdata = dir.path().string();
    // With the variable unset, the path comes from APPDATA.
    ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", std::nullopt);
    ScopedEnv env("APPDATA", appdata);
    const std::string path = appdata + "\\local.vorna.desktop\\client.token";
    EXPECT_EQ(client_token_path(), path);
    EXPECT_EQ(load_client_token().error(), not_paired_message(path));

    // create_directories also makes local.vorna.desktop. Removing only client.token afterwards
    // leaves that folder in place for the writes below.
    std::filesystem::create_directories(dir.path() / "local.vorna.desktop" / "client.token");
    EXPECT_EQ(load_client_token().error(), path + " is not a regular file; pair again");
    std::filesystem::remove(dir.path() / "local.vorna.desktop" / "client.token");

    dir.write("local.vorna.desktop\\client.token", "not a token");
    EXPECT_EQ(load_client_token().error(), path + " does not hold a client token; pair again");
    // A trailing CRLF is accepted and stripped.
    dir.write("local.vorna.desktop\\client.token", test_support::sample_client_token() + "\r\n");
    EXPECT_EQ(load_client_token(), test_support::sample_client_token());
}

// Folders below `base` deeper than the plain form's 260 characters, made and removed in the long
// form (the standard library's own calls stop at the plain form's limit).
class DeepFolder {
public:
    explicit DeepFolder(const std::filesystem::path& base) : base_(base.wstring()) {
        std::replace(base_.begin(), base_.end(), L'/', L'\\');  // the long form takes backslashes only
        std::wstring path = base_;
        for (int level = 0; level < 5; ++level) {
            path += L"\\" + std::wstring(60, static_cast<wchar_t>(L'a' + level));
            if (!::CreateDirectoryW((L"\\\\?\\" + path).c_str(), nullptr)) return;
            made_.push_back(path);
        }
    }
    // Deletes written files first, then folders deepest first, since a folder must be empty to be
    // removed.
    ~DeepFolder() {
        for (const auto& file : files_) ::DeleteFileW((L"\\\\?\\" + file).c_str());
        for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
            ::RemoveDirectoryW((L"\\\\?\\" + *folder).c_str());
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // True only when all five levels were made.
    bool made() const { return made_.size() == 5; }
    // The deepest folder, in the plain form, below `base`.
    std::wstring relative() const { return made_.back().substr(base_.size() + 1); }
    std::wstring path() const { return made_.back(); }

    // Writes through the long form and replaces any existing file. The name is recorded before
    // writing, so the destructor deletes the file even when the write fails.
    bool write(const std::wstring& name, const std::string& content) {
        const std::wstring file = path() + L"\\" + name;
        const HANDLE handle = ::CreateFileW((L"\\\\?\\" + file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return false;
        files_.push_back(file);
        DWORD written = 0;
        const bool ok = ::WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
                        written == content.size();
        ::CloseHandle(handle);
        return ok;
    }

private:
    std::wstring base_;
    std::vector<std::wstring> made_;
    std::vector<std::wstring> files_;
};

std::string utf8(const std::wstring& text) { return *wide_to_utf8(text); }

TEST(TokenLocation, PathsLongerThanThePlainFormsLimitAreRead) {
    TempDir dir;
    DeepFolder deep(dir.path());
    ASSERT_TRUE(deep.made());
    ASSERT_TRUE(deep.write(L"client.token", test_support::sample_client_token() + "\r\n"));
    const std::string path = utf8(deep.path() + L"\\client.token");
    // Over 300 bytes, well past the plain form's 260.
    ASSERT_GT(path.size(), 300u);

    std::string forward = path;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    // Both the backslash and the forward-slash spellings must load.
    for (const auto& given : {path, forward}) {
        SCOPED_TRACE(given);
        ScopedEnv env("VORNA_CLIENT_TOKEN_FILE", given);
        EXPECT_EQ(load_client_token(), test_support::sample_client_token());
    }

    // relative to the working folder
    wchar_t before[MAX_PATH];
    // The working folder is saved so it can be restored after the relative case.
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, before), 0u);
    ASSERT_TRUE(::SetCurrentDirectoryW(dir.path().wstring().c_str()));
    {
        // The relative part is five 60-letter names and four separators, 304 characters, so the
        // relative form also exceeds the plain limit.
        ScopedEnv env("VORNA_CLIENT_TOKEN_FILE", utf8(deep.relative() + L"\\client.token"));
        EXPECT_EQ(load_client_token(), test_support::sample_client_token());
    }
    ::SetCurrentDirectoryW(before);

    // through APPDATA: the folder of 300 characters and more holds local.vorna.desktop
    const std::wstring appdata = deep.path();
    // DeepFolder does not track local.vorna.desktop, so it is removed by hand at the end. Left
    // behind, it would keep the destructor from removing the deepest folder.
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + appdata + L"\\local.vorna.desktop").c_str(), nullptr));
    ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", std::nullopt);
    ScopedEnv env("APPDATA", utf8(appdata));
    const std::string joined = utf8(appdata) + "\\local.vorna.desktop\\client.token";
    // No token file exists yet.
    EXPECT_EQ(load_client_token().error(), not_paired_message(joined));
    ASSERT_TRUE(deep.write(L"local.vorna.desktop\\client.token", "not a token"));
    EXPECT_EQ(load_client_token().error(), joined + " does not hold a client token; pair again");
    // This write replaces the previous content.
    ASSERT_TRUE(deep.write(L"local.vorna.desktop\\client.token", test_support::sample_client_token()));
    EXPECT_EQ(load_client_token(), test_support::sample_client_token());
    ::DeleteFileW((L"\\\\?\\" + appdata + L"\\local.vorna.desktop\\client.token").c_str());
    ::RemoveDirectoryW((L"\\\\?\\" + appdata + L"\\local.vorna.desktop").c_str());
}

// Wine opens plain paths of any length, so the case above passes there with or without the long
// form; the form itself is checked here.
TEST(LongPathForm, IsAbsoluteNormalisedAndPrefixed) {
    wchar_t here[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, here), 0u);
    std::wstring cwd = here;
    // GetCurrentDirectoryW ends with a backslash only at a drive root, so one is added before
    // joining the relative case.
    if (cwd.back() != L'\\') cwd += L'\\';
    const std::wstring drive = cwd.substr(0, 2);  // "C:"
    struct Case {
        std::wstring given;
        std::wstring form;
    };
    const Case cases[] = {
        {L"C:\\Users\\me\\client.token", L"\\\\?\\C:\\Users\\me\\client.token"},
        {L"C:/Users/me/client.token", L"\\\\?\\C:\\Users\\me\\client.token"},
        {L"C:\\Users\\me\\..\\you\\.\\client.token", L"\\\\?\\C:\\Users\\you\\client.token"},
        {L"C:\\Users\\me\\client.token. ", L"\\\\?\\C:\\Users\\me\\client.token"},
        {L"local.vorna.desktop\\client.token", L"\\\\?\\" + cwd + L"local.vorna.desktop\\client.token"},
        {L"\\client.token", L"\\\\?\\" + drive + L"\\client.token"},
        {L"\\\\server\\share\\client.token", L"\\\\?\\UNC\\server\\share\\client.token"},
        {L"//server/share/client.token", L"\\\\?\\UNC\\server\\share\\client.token"},
        {L"\\\\?\\C:\\odd\\.\\name. ", L"\\\\?\\C:\\odd\\.\\name. "},
        {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.given));
        EXPECT_EQ(utf8(long_path_form(c.given)), utf8(c.form));
    }
}

TEST(TokenLocation, EmptyAppDataGivesARelativePath) {
    // An empty token-file variable is treated like an unset one, so APPDATA decides.
    ScopedEnv file("VORNA_CLIENT_TOKEN_FILE", "");
    ScopedEnv env("APPDATA", "");
    // An empty APPDATA leaves the folder and file name relative to the working folder.
    EXPECT_EQ(client_token_path(), "local.vorna.desktop\\client.token");
}

TEST(WideText, Conversions) {
    EXPECT_EQ(utf8_to_wide("C:\\Users\\\xC3\xA9"), L"C:\\Users\\\u00E9");
    // Invalid UTF-8 makes the conversion fail rather than being replaced.
    EXPECT_FALSE(utf8_to_wide("\xFF"));
    EXPECT_EQ(wide_to_utf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
    // A lone high surrogate has no UTF-8 form, so the conversion fails.
    EXPECT_FALSE(wide_to_utf8(std::wstring(1, wchar_t(0xD800))));
}

}  // namespace
}  // namespace vorna
