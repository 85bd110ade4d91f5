/*
 * These tests cover the Start-menu shell link: writing it from a worker thread, leaving a current
 * link untouched, rewriting one that points elsewhere or is not a link, and reporting failures.
 * They also cover removing the link, both through the library call and through the
 * --remove-shortcut switch of the built program. The fixture starts COM in a single-threaded
 * apartment for each test, works out the link path and deletes whatever is there before and after.
 * Link contents are read back through IShellLinkW loaded by IPersistFile. Write times show whether
 * a write touched the file. Process tests run the executable with piped or absent standard handles
 * and check its status and output.
 */
#include "platform/win32/com_ptr.h"
#include "platform/win32/known_folder.h"
#include "platform/win32/shell_link.h"
#include "platform/win32/shortcut_removal.h"
#include "platform/start_menu_entry.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error_text.h"
#include "windows/wine.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shlobj.h>

#include <fstream>

namespace vorna {
namespace {

// The target, working folder and description read back from a saved link. A field stays empty when
// its getter fails.
struct LinkContents {
    std::wstring target, folder, description;
};

class StartMenuShortcut : public testing::Test {
protected:
    // COM must be initialised before any shell link object is made. CreateDirectoryW may fail
    // because the folder already exists, which is fine. Removing first means each test starts with
    // no entry, whatever an earlier run left behind.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        const auto folder = start_menu_programs_dir();
        ASSERT_TRUE(folder) << folder.error();
        CreateDirectoryW(to_wide(*folder).c_str(), nullptr);
        link_ = to_wide(start_menu_shortcut_path(*folder));
        remove_link();
        const auto exe = own_executable_path();
        ASSERT_TRUE(exe);
        exe_ = *exe;
    }
    void TearDown() override {
        remove_link();
        CoUninitialize();
    }

    // The read-only attribute is cleared first, because DeleteFileW refuses read-only files.
    // RemoveDirectoryW covers tests that put a folder at the link path. Failures are ignored,
    // since usually nothing is there.
    void remove_link() {
        SetFileAttributesW(link_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(link_.c_str());
        RemoveDirectoryW(link_.c_str());
    }

    // A write on a worker, as the program does it.
    static std::expected<void, std::string> write_on_worker() {
        // The thread is joined before returning, so the outcome captured by reference is still
        // alive when the worker assigns it.
        std::expected<void, std::string> outcome;
        std::thread([&] { outcome = write_start_menu_shortcut("local.vorna.desktop"); }).join();
        return outcome;
    }

    LinkContents read_link() const {
        LinkContents contents;
        ComPtr<IShellLinkW> link;
        ComPtr<IPersistFile> file;
        EXPECT_TRUE(SUCCEEDED(
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())));
        EXPECT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())));
        EXPECT_TRUE(SUCCEEDED(file->Load(link_.c_str(), STGM_READ)));
        // The buffer is zeroed before each getter, so a getter that fails leaves no earlier text
        // behind to be copied.
        wchar_t buffer[1024] = {};
        if (SUCCEEDED(link->GetPath(buffer, 1024, nullptr, 0))) contents.target = buffer;
        buffer[0] = 0;
        if (SUCCEEDED(link->GetWorkingDirectory(buffer, 1024))) contents.folder = buffer;
        buffer[0] = 0;
        if (SUCCEEDED(link->GetDescription(buffer, 1024))) contents.description = buffer;
        return contents;
    }

    FILETIME write_time() const {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        EXPECT_TRUE(GetFileAttributesExW(link_.c_str(), GetFileExInfoStandard, &data));
        return data.ftLastWriteTime;
    }

    // Only the last-write time is set; the creation and access times are passed as null and left
    // as they are. With a fixed time in place, any later rewrite would change it, so equal times
    // before and after mean the file was left untouched.
    void set_old_write_time() const {
        const HANDLE file =
            CreateFileW(link_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const FILETIME old{0x10000000, 0x01D00000};
        ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
        CloseHandle(file);
    }

    // Everything before the last backslash, so "C:\a\b.exe" gives "C:\a".
    std::wstring exe_folder() const { return exe_.substr(0, exe_.find_last_of(L'\\')); }

    std::wstring link_;
    std::wstring exe_;
};

TEST_F(StartMenuShortcut, FirstWriteCreatesTheLink) {
    ASSERT_TRUE(write_on_worker());
    const auto contents = read_link();
    EXPECT_EQ(contents.target, exe_);
    EXPECT_EQ(contents.folder, exe_folder());
    EXPECT_EQ(contents.description, L"VORNA-1 security monitor (window, tray and notifications)");

    ComPtr<IShellLinkW> link;
    ComPtr<IPersistFile> file;
    ComPtr<IPropertyStore> store;
    ASSERT_TRUE(
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())));
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.put_void())));
    ASSERT_TRUE(SUCCEEDED(file->Load(link_.c_str(), STGM_READ)));
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPropertyStore, store.put_void())));
    PROPVARIANT value;
    PropVariantInit(&value);
    const HRESULT read = store->GetValue(PKEY_AppUserModel_ID, &value);
    // The identity counts only when the read succeeded and holds a non-null wide string.
    const bool kept = SUCCEEDED(read) && value.vt == VT_LPWSTR && value.pwszVal;
    const std::wstring identity = kept ? value.pwszVal : L"";
    PropVariantClear(&value);
    if (!kept && !testing_support::wine_version().empty()) {
        GTEST_SKIP() << "Wine " << testing_support::wine_version()
                     << " does not keep the AppUserModelID in a shell link's property store; the calls that set it "
                        "succeeded";
    }
    EXPECT_EQ(identity, L"local.vorna.desktop");
}

TEST_F(StartMenuShortcut, ACurrentLinkIsLeftUntouched) {
    ASSERT_TRUE(write_on_worker());
    set_old_write_time();
    const FILETIME before = write_time();
    ASSERT_TRUE(write_on_worker());
    const FILETIME after = write_time();
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

// The target is stored with forward slashes and in upper case, so "C:\x\v.exe" becomes
// "C:/X/V.EXE". It also gets another identity. The link must still count as current and must not
// be rewritten.
TEST_F(StartMenuShortcut, AnotherSpellingOfThisTargetAndOtherContentsCountAsCurrent) {
    std::wstring spelling = exe_;
    for (auto& c : spelling) {
        c = c == L'\\' ? L'/' : static_cast<wchar_t>(towupper(c));
    }
    ASSERT_TRUE(save_shell_link(link_, spelling, "some.other.identity"));
    if (read_link().target != spelling) {
        GTEST_SKIP() << "this system's shell link object stores its own spelling of an existing path, so another "
                        "spelling cannot be stored (the comparison rules are covered by ShortcutTarget)";
    }
    set_old_write_time();
    const FILETIME before = write_time();
    ASSERT_TRUE(write_on_worker());
    const FILETIME after = write_time();
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

// First a link to another program is rewritten to this one. Then a plain file at the path is not
// counted as current and is replaced by a real link.
TEST_F(StartMenuShortcut, ALinkElsewhereOrAFileThatIsNoLinkIsWrittenAnew) {
    ASSERT_TRUE(save_shell_link(link_, L"C:\\windows\\notepad.exe", "local.vorna.desktop"));
    ASSERT_TRUE(write_on_worker());
    EXPECT_EQ(read_link().target, exe_);

    ASSERT_TRUE(DeleteFileW(link_.c_str()));
    std::ofstream(link_.c_str(), std::ios::binary) << "not a shell link";
    EXPECT_FALSE(shell_link_is_current(link_, exe_));
    ASSERT_TRUE(write_on_worker());
    const auto contents = read_link();
    EXPECT_EQ(contents.target, exe_);
    EXPECT_EQ(contents.folder, exe_folder());
}

// A folder at the link path makes the save fail. The error reads "save: " and ends with a
// parenthesised code. Failing HRESULTs have the high bit set, so their hex begins "0x8".
TEST_F(StartMenuShortcut, ASaveThatFailsIsReportedAsSave) {
    ASSERT_TRUE(CreateDirectoryW(link_.c_str(), nullptr));  // nothing can be saved over a folder
    const auto written = write_on_worker();
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().starts_with("save: ")) << written.error();
    EXPECT_TRUE(written.error().ends_with(")")) << written.error();
    EXPECT_NE(written.error().find("(0x8"), std::string::npos) << written.error();
    EXPECT_EQ(GetFileAttributesW(link_.c_str()) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
}

// A second removal finds nothing and reports that on standard output, not as an error. A later
// write must then succeed again.
TEST_F(StartMenuShortcut, RemovalTwiceRemovesThenFindsNothing) {
    ASSERT_TRUE(write_on_worker());
    const auto first = remove_start_menu_entry();
    EXPECT_FALSE(first.to_stderr);
    EXPECT_EQ(first.text, "removed the Start menu entry");
    EXPECT_EQ(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES);
    const auto second = remove_start_menu_entry();
    EXPECT_FALSE(second.to_stderr);
    EXPECT_EQ(second.text, "there was no Start menu entry");
    ASSERT_TRUE(write_on_worker()) << "the next start writes it again";
}

// Removing the link must not be stopped by the read-only attribute.
TEST_F(StartMenuShortcut, AReadOnlyLinkIsRemoved) {
    ASSERT_TRUE(write_on_worker());
    ASSERT_TRUE(SetFileAttributesW(link_.c_str(), FILE_ATTRIBUTE_READONLY));
    const auto line = remove_start_menu_entry();
    if (line.to_stderr && !testing_support::wine_version().empty()) {
        GTEST_SKIP() << "Wine " << testing_support::wine_version()
                     << " refuses FileDispositionInfoEx (POSIX-semantics delete ignoring the read-only attribute): "
                     << line.text;
    }
    EXPECT_FALSE(line.to_stderr) << line.text;
    EXPECT_EQ(line.text, "removed the Start menu entry");
    EXPECT_EQ(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES);
}

// A folder at the link path cannot be deleted as a file. The line goes to stderr with the path and
// a system description, and has no newline of its own, since the line ending is added when it is
// written out.
TEST_F(StartMenuShortcut, ALinkThatCannotBeDeletedGivesTheErrorLine) {
    ASSERT_TRUE(CreateDirectoryW(link_.c_str(), nullptr));
    const auto line = remove_start_menu_entry();
    EXPECT_TRUE(line.to_stderr);
    const std::string prefix = "could not remove the Start menu entry: " + to_utf8_lossy(link_) + ": ";
    EXPECT_TRUE(line.text.starts_with(prefix)) << line.text;
    EXPECT_GT(line.text.size(), prefix.size());
    EXPECT_NE(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(line.text.back(), '\n');
}

// The Win32 error code is returned for a missing path. A missing folder gives
// ERROR_PATH_NOT_FOUND, while a missing file in an existing folder gives ERROR_FILE_NOT_FOUND;
// SetUp has already removed the link here.
TEST_F(StartMenuShortcut, PathsWithoutTheFileCountAsAbsent) {
    EXPECT_EQ(delete_shortcut_file(L"C:\\no such folder\\VORNA-1.lnk"), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(delete_shortcut_file(link_), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The switch as a user runs it: vorna-desktop.exe with its streams redirected.
struct ProcessRun {
    // The status starts at 1, so a process that could not be started reads as a failure.
    DWORD status = 1;
    std::string out, err;
};

// Reading stops when ReadFile fails, as it does once every write end is closed, or when it returns
// zero bytes.
std::string read_pipe(HANDLE pipe) {
    std::string text;
    char buffer[512];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
    return text;
}

// The read ends are made non-inheritable, so the child holds only the write ends. The parent
// closes its own copies of the write ends right after CreateProcessW, so the pipes close once the
// child exits and read_pipe can finish. If the process is never started, both output strings stay
// empty and the status stays 1.
ProcessRun run_desktop(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out_read, out_write, err_read, err_write;
    CreatePipe(&out_read, &out_write, &inherit, 0);
    CreatePipe(&err_read, &err_write, &inherit, 0);
    SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err_read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out_write;
    startup.hStdError = err_write;
    const std::wstring exe = testing_support::desktop_executable();
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    ProcessRun run;
    const bool started =
        CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(out_write);
    CloseHandle(err_write);
    if (started) {
        // Its few lines fit the pipes; one that does not end is ended, so its pipes close too.
        if (WaitForSingleObject(process.hProcess, 30'000) != WAIT_OBJECT_0) {
            // The forced status 259 is the value the startup-report test names for an instance
            // that does not end.
            TerminateProcess(process.hProcess, 259);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        GetExitCodeProcess(process.hProcess, &run.status);
        run.out = read_pipe(out_read);
        run.err = read_pipe(err_read);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out_read);
    CloseHandle(err_read);
    return run;
}

// The switch works in either order next to --hidden, and its lines end in a line feed alone. When
// the removal fails, the line goes to stderr, yet the status is still zero.
TEST_F(StartMenuShortcut, RemoveShortcutSwitchPrintsOneLineAndEndsWithZero) {
    ASSERT_TRUE(write_on_worker());
    const auto first = run_desktop(L"--hidden --remove-shortcut");
    EXPECT_EQ(first.status, 0u);
    EXPECT_EQ(first.out, "removed the Start menu entry\n");
    EXPECT_EQ(first.err, "");
    const auto second = run_desktop(L"--remove-shortcut --hidden");
    EXPECT_EQ(second.status, 0u);
    EXPECT_EQ(second.out, "there was no Start menu entry\n");
    EXPECT_EQ(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES) << "the switch writes nothing";

    ASSERT_TRUE(CreateDirectoryW(link_.c_str(), nullptr));
    const auto failed = run_desktop(L"--remove-shortcut");
    EXPECT_EQ(failed.status, 0u);
    EXPECT_EQ(failed.out, "");
    EXPECT_TRUE(failed.err.starts_with("could not remove the Start menu entry: ")) << failed.err;
    EXPECT_TRUE(failed.err.ends_with("\n") && !failed.err.ends_with("\r\n")) << failed.err;
}

// Started from a shortcut or the shell, the program has no console and no standard handles.
DWORD run_desktop_without_streams(const std::wstring& arguments) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // DETACHED_PROCESS gives the child no console. The null handles leave it with no standard
    // streams at all, as after a start from a shortcut.
    startup.dwFlags = STARTF_USESTDHANDLES;  // and all three null
    const std::wstring exe = testing_support::desktop_executable();
    std::wstring command = L"\"" + exe + L"\" " + arguments;
    PROCESS_INFORMATION process{};
    DWORD status = 1;
    // If the process cannot be created, the status stays 1.
    if (CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                       &startup, &process)) {
        WaitForSingleObject(process.hProcess, 30'000);
        GetExitCodeProcess(process.hProcess, &status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return status;
}

TEST_F(StartMenuShortcut, RemoveShortcutWithoutStreamsRemovesAndEndsWithZero) {
    ASSERT_TRUE(write_on_worker());
    EXPECT_EQ(run_desktop_without_streams(L"--remove-shortcut"), 0u);
    EXPECT_EQ(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(run_desktop_without_streams(L"--remove-shortcut"), 0u) << "with no entry to remove";
}

TEST_F(StartMenuShortcut, WithoutTheWebViewAStartEndsWithTheStartupReportAndWritesNoEntry) {
    // The empty argument list and --hidden are both checked, and neither may leave a Start-menu
    // entry behind.
    for (const wchar_t* arguments : {L"", L"--hidden"}) {
        const auto run = run_desktop(arguments);
        EXPECT_EQ(run.status, 1u) << "an instance that does not end has the status 259";
        EXPECT_EQ(run.out, "");
        // The report goes through the C runtime's text mode, which may end it in CR LF.
        const std::string report =
            "VORNA-1 desktop failed to start: this build has no web view, so the window cannot be built";
        EXPECT_TRUE(run.err == report + "\n" || run.err == report + "\r\n") << run.err;
        EXPECT_EQ(GetFileAttributesW(link_.c_str()), INVALID_FILE_ATTRIBUTES) << "no Start-menu worker ran";
    }
}

TEST(ShortcutWorkingFolder, TheExecutablesFolderWithARootKeptWhole) {
    struct Case {
        std::wstring executable, folder;
    };
    const Case cases[] = {
        {L"C:\\Program Files\\VORNA-1\\vorna-desktop.exe", L"C:\\Program Files\\VORNA-1"},
        {L"C:\\vorna-desktop.exe", L"C:\\"},
        {L"D:/vorna-desktop.exe", L"D:/"},
        {L"\\\\?\\C:\\vorna-desktop.exe", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\vorna-desktop.exe", L"\\\\server\\share"},
        {L"vorna-desktop.exe", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcut_working_folder(c.executable), c.folder) << to_utf8_lossy(c.executable);
    }
}

// The text is "own path: " followed by the system's own message for the code.
TEST(OwnPathError, CarriesTheSystemsDescription) {
    const std::string text = own_path_error_text(ERROR_INSUFFICIENT_BUFFER);
    const std::string description = system_message(ERROR_INSUFFICIENT_BUFFER);
    ASSERT_FALSE(description.empty());
    EXPECT_EQ(text, "own path: " + description);
}

}  // namespace
}  // namespace vorna
