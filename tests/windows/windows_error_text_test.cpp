/*
 * Checks the text windows_error_text builds from a label, an HRESULT and optional COM error
 * information. The expected form is the label and a colon, then a message taken from the error
 * information or else from the system, then the HRESULT as eight upper-case hex digits in
 * brackets. It also checks that fetch_error_info takes the thread's error information only once,
 * and where the Start menu programs folder and its shortcut lie.
 */
#include "platform/win32/windows_error_text.h"

#include "platform/win32/known_folder.h"

#include <gtest/gtest.h>
#include <oleauto.h>

namespace vorna {
namespace {

// Builds an error object carrying the description through CreateErrorInfo and returns null if
// creation fails. Otherwise it returns the reference from QueryInterface, which the caller owns,
// because the creator interface is released here.
IErrorInfo* error_info_with(const wchar_t* description) {
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create))) return nullptr;
    create->SetDescription(const_cast<LPOLESTR>(description));
    IErrorInfo* info = nullptr;
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    return info;
}

TEST(WindowsErrorText, SystemMessageThenTheHresult) {
    const std::string text = windows_error_text("save", E_ACCESSDENIED, nullptr);
    ASSERT_TRUE(text.starts_with("save: ")) << text;
    ASSERT_TRUE(text.ends_with(" (0x80070005)")) << text;
    // Cuts out the message between the 6 characters of "save: " and the 13 characters of "
    // (0x80070005)".
    const std::string message = text.substr(6, text.size() - 6 - 13);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find_last_not_of(" \t\r\n"), message.size() - 1) << "no trailing blanks: " << text;
}

TEST(WindowsErrorText, TheErrorInformationComesFirstAndLosesItsTrailingBlanks) {
    IErrorInfo* info = error_info_with(L"The link is broken.\r\n \t");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(windows_error_text("shell link", E_FAIL, info), "shell link: The link is broken. (0x80004005)");

    // An empty description falls back to the system message. "target: " and the bracketed HRESULT
    // take 21 characters, so any longer text has a message between them.
    IErrorInfo* empty = error_info_with(L"");
    ASSERT_NE(empty, nullptr);
    const std::string fallback = windows_error_text("target", E_ACCESSDENIED, empty);
    EXPECT_TRUE(fallback.ends_with(" (0x80070005)") && fallback.size() > 21) << fallback;
}

TEST(WindowsErrorText, WithoutAnyMessageOnlyTheHresult) {
    // Neither HRESULT has a system message, so only one space is left before the bracket.
    EXPECT_EQ(windows_error_text("folder", static_cast<HRESULT>(0xA0DEF00D), nullptr), "folder: (0xA0DEF00D)");
    EXPECT_EQ(windows_error_text("save", static_cast<HRESULT>(0x2000000F), nullptr), "save: (0x2000000F)");
}

// SetErrorInfo keeps its own reference, so ours is released at once. The first fetch takes the
// information off the thread, and the second finds none.
TEST(WindowsErrorText, TheThreadsErrorInformationIsFetchedOnce) {
    IErrorInfo* info = error_info_with(L"from the call");
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);
    info->Release();
    IErrorInfo* fetched = fetch_error_info();
    ASSERT_NE(fetched, nullptr);
    EXPECT_EQ(windows_error_text("save", E_FAIL, fetched), "save: from the call (0x80004005)");
    EXPECT_EQ(fetch_error_info(), nullptr);
}

TEST(WindowsErrorText, ProgramsFolderIsTheStartMenus) {
    const auto folder = start_menu_programs_dir();
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_TRUE(folder->ends_with("\\Start Menu\\Programs")) << *folder;
    EXPECT_EQ(start_menu_shortcut_path("C:\\P"), "C:\\P\\VORNA-1.lnk");
    EXPECT_EQ(start_menu_shortcut_path("C:\\P\\"), "C:\\P\\VORNA-1.lnk");
}

}  // namespace
}  // namespace vorna
