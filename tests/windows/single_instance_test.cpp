/*
 * These tests check the single-instance claim: a first launch holds a named mutex and a hidden
 * message window, and a later launch hands its working folder and arguments to that window and
 * reports handed_over. The window runs on the thread that claimed it, so a handover is only
 * delivered while that thread dispatches messages. That is why the tests pump with pump_until
 * while the other launch runs on a thread or in a child process. Each identifier carries this
 * process's id, so runs in parallel do not share a mutex or window.
 */
#include "platform/win32/single_instance.h"

#include "platform/win32/wide_text.h"
#include "windows/wine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vorna {
namespace {

using namespace std::chrono_literals;

// Dispatches this thread's messages until `done` holds or the time is up.
template <typename Done>
bool pump_until(Done done, std::chrono::milliseconds limit = 30s) {
    // done is checked before each wait. The wait lasts at most 50 ms or until input arrives, and
    // then every queued message is dispatched. It returns false only when the deadline has passed
    // and done still fails.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    return true;
}

// For example, purpose "first" in process 1234 gives "test.vorna.first.1234".
std::string unique_identifier(const char* purpose) {
    return std::string("test.vorna.") + purpose + "." + std::to_string(GetCurrentProcessId());
}

class SingleInstance : public testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::prepare_wine_windows(); }

    // The handler appends to received_. It is called while this thread dispatches, so the vector
    // needs no lock.
    SecondLaunchHandler recorder() {
        return [this](SecondLaunch launch) { received_.push_back(std::move(launch)); };
    }

    std::vector<SecondLaunch> received_;
};

TEST_F(SingleInstance, FirstLaunchHoldsTheMutexAndAHiddenWindow) {
    const auto id = unique_identifier("first");
    auto claim = claim_single_instance(id, {}, recorder());
    ASSERT_TRUE(claim) << claim.error();
    ASSERT_FALSE(claim->handed_over);
    ASSERT_TRUE(claim->guard);

    // FindWindowW takes the class name first and the title second. Here they are the identifier
    // with "-sic" and with "-siw".
    const HWND window = FindWindowW(to_wide(id + "-sic").c_str(), to_wide(id + "-siw").c_str());
    ASSERT_EQ(window, claim->guard->window());
    EXPECT_FALSE(IsWindowVisible(window));
    const auto extended = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const DWORD wanted = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
    EXPECT_EQ(extended & wanted, wanted);

    const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, to_wide(id + "-sim").c_str());
    EXPECT_NE(mutex, nullptr);
    CloseHandle(mutex);

    // Dropping the guard must destroy the window, so a lookup by its class finds nothing.
    claim->guard.reset();
    EXPECT_EQ(FindWindowW(to_wide(id + "-sic").c_str(), nullptr), nullptr);
}

TEST_F(SingleInstance, LaterLaunchHandsOverItsDirectoryAndArguments) {
    const auto id = unique_identifier("later");
    auto first = claim_single_instance(id, {}, recorder());
    ASSERT_TRUE(first && first->guard);

    std::optional<std::expected<SingleInstanceClaim, std::string>> later;
    // SendMessageW from this thread blocks until the first claim's thread dispatches the message.
    // The main thread therefore pumps until the record arrives and only then joins, which avoids a
    // deadlock. The arguments include an empty string and a UTF-8 "ë" to show both arrive
    // unchanged.
    std::thread launch([&] {
        testing_support::join_test_desktop();
        later =
            claim_single_instance(id, {{"C:\\apps\\vorna-desktop.exe", "--hidden", "", "zo\xC3\xAB"}, "C:\\work dir"},
                                  [](SecondLaunch) { ADD_FAILURE() << "the later launch must not serve"; });
    });
    const bool arrived = pump_until([&] { return !received_.empty(); });
    launch.join();
    ASSERT_TRUE(arrived);

    ASSERT_TRUE(later && *later);
    EXPECT_TRUE((*later)->handed_over);
    EXPECT_FALSE((*later)->guard);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].cwd, "C:\\work dir");
    EXPECT_EQ(received_[0].args,
              (std::vector<std::string>{"C:\\apps\\vorna-desktop.exe", "--hidden", "", "zo\xC3\xAB"}));
}

// The window takes two data ids, each with its own layout. Under 1542 the fields are split at '|'
// and the text stops at the NUL, so "C:\w|a.exe|--hidden\0rest" gives folder C:\w and arguments
// a.exe and --hidden. Under 1543 the fields are split at NUL and invalid UTF-8 becomes U+FFFD, so
// a trailing 0xFF gives "b.exe" plus EF BF BD. Any other id, such as 1544, returns FALSE and
// records nothing.
TEST_F(SingleInstance, WindowReadsBothDataIdentifiersOnly) {
    const auto id = unique_identifier("ids");
    auto claim = claim_single_instance(id, {}, recorder());
    ASSERT_TRUE(claim && claim->guard);

    const auto send = [&](ULONG_PTR data_id, const std::string& data) {
        COPYDATASTRUCT copy{data_id, static_cast<DWORD>(data.size()), const_cast<char*>(data.data())};
        return SendMessageW(claim->guard->window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    };
    using namespace std::string_literals;
    EXPECT_EQ(send(1542, "C:\\w|a.exe|--hidden\0rest"s), TRUE);
    EXPECT_EQ(send(1543, "C:\\x\0b.exe\xFF"s), TRUE);
    EXPECT_EQ(send(1544, "C:\\y"), FALSE);
    ASSERT_EQ(received_.size(), 2u);
    EXPECT_EQ(received_[0].cwd, "C:\\w");
    EXPECT_EQ(received_[0].args, (std::vector<std::string>{"a.exe", "--hidden"}));
    EXPECT_EQ(received_[1].cwd, "C:\\x");
    EXPECT_EQ(received_[1].args, (std::vector<std::string>{"b.exe\xEF\xBF\xBD"}));
}

TEST_F(SingleInstance, WithoutTheRunningWindowALaunchStartsAsAnInstance) {
    const auto id = unique_identifier("nowindow");
    // The mutex exists but no window answers, so the claim cannot hand over and must start as an
    // instance itself.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, to_wide(id + "-sim").c_str());
    ASSERT_NE(mutex, nullptr);
    auto claim = claim_single_instance(id, {{"x.exe"}, "C:\\"}, recorder());
    ASSERT_TRUE(claim) << claim.error();
    EXPECT_FALSE(claim->handed_over);
    EXPECT_TRUE(claim->guard);
    claim->guard.reset();
    CloseHandle(mutex);
}

TEST_F(SingleInstance, SecondProcessHandsOverAndExitsWithZero) {
    // This uses the real program identifier. If another copy already holds it, this claim has been
    // handed over and the test cannot serve.
    auto claim = claim_single_instance("local.vorna.desktop", {}, recorder());
    ASSERT_TRUE(claim) << claim.error();
    if (claim->handed_over) GTEST_SKIP() << "another vorna-desktop is running in this session";

    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    std::wstring cwd = temp;
    while (cwd.size() > 3 && cwd.back() == L'\\') cwd.pop_back();

    const std::wstring exe = testing_support::desktop_executable();
    std::wstring command = L"\"" + exe + L"\" --hidden \"two words\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.lpDesktop = testing_support::test_desktop_name();
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, cwd.c_str(), &startup,
                               &process));
    // The child's handover waits on this thread's window, so this thread pumps while it waits for
    // the child to end.
    const bool ended = pump_until([&] { return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0; });
    if (!ended) TerminateProcess(process.hProcess, 1);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    ASSERT_TRUE(ended) << "the later launch did not end";
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0].cwd, to_utf8_lossy(cwd));
    EXPECT_EQ(received_[0].args, (std::vector<std::string>{to_utf8_lossy(exe), "--hidden", "two words"}));
}

}  // namespace
}  // namespace vorna
