/*
 * Keeps one instance per program identifier through a named mutex and a hidden top-level window
 * with a known class and title. claim_single_instance takes the mutex first; when it already
 * exists and the window is found, this launch sends its working directory and arguments over
 * WM_COPYDATA and reports handed_over. Otherwise it builds a SingleInstanceGuard that owns the
 * mutex, class and handler, then creates the window and stores the handler pointer in its user
 * data, where handover_window_procedure reads it. The claiming thread must pump messages for
 * handovers to reach the handler.
 */
#include "platform/win32/single_instance.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error_text.h"

#include <shellapi.h>

namespace vorna {
namespace {

// How long a later launch waits for the running instance to accept its WM_COPYDATA.
constexpr UINT handover_timeout_ms = 10'000;

// Reads GetLastError at once, so call it directly after the failing call, before anything else can
// change the thread's error.
std::string failure(std::string_view label) {
    return windows_error_text(label, HRESULT_FROM_WIN32(GetLastError()), nullptr);
}

LRESULT CALLBACK handover_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        // Zero until claim_single_instance stores the handler, so messages arriving before that
        // are refused with FALSE.
        auto* handler = reinterpret_cast<SecondLaunchHandler*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (copy && handler) {
            // A null lpData yields an empty view whatever cbData says.
            const std::string_view data(static_cast<const char*>(copy->lpData), copy->lpData ? copy->cbData : 0);
            if (auto launch = decode_handover(copy->dwData, data)) {
                (*handler)(std::move(*launch));
                // TRUE tells the sender the launch was decoded and taken; undecodable data returns
                // FALSE.
                return TRUE;
            }
        }
        return FALSE;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Lets the running process take the foreground, then sends the encoded launch synchronously;
// `data` must outlive the send, which it does since SendMessageTimeoutW returns only after
// delivery or the 10 s timeout.
void hand_over(HWND window, const SecondLaunch& launch) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != 0) AllowSetForegroundWindow(process);
    const std::string data = encode_handover(launch.cwd, launch.args);
    COPYDATASTRUCT copy{};
    copy.dwData = handover_data_id;
    copy.cbData = static_cast<DWORD>(data.size());
    copy.lpData = const_cast<char*>(data.data());
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), 0, handover_timeout_ms, &result);
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(HANDLE mutex, std::wstring window_class,
                                         std::unique_ptr<SecondLaunchHandler> handler)
    : mutex_(mutex), window_class_(std::move(window_class)), handler_(std::move(handler)) {}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (window_) DestroyWindow(window_);
    UnregisterClassW(window_class_.c_str(), GetModuleHandleW(nullptr));
    if (mutex_) {
        ReleaseMutex(mutex_);  // fails harmlessly when another instance created it
        CloseHandle(mutex_);
    }
}

// Each suffix keeps the three names apart; identifier "app" gives L"app-sim", L"app-sic" and
// L"app-siw".
std::wstring single_instance_mutex_name(std::string_view identifier) { return to_wide(identifier) + L"-sim"; }
std::wstring single_instance_window_class(std::string_view identifier) { return to_wide(identifier) + L"-sic"; }
std::wstring single_instance_window_title(std::string_view identifier) { return to_wide(identifier) + L"-siw"; }

std::expected<SingleInstanceClaim, std::string> claim_single_instance(std::string_view identifier,
                                                                      const SecondLaunch& this_launch,
                                                                      SecondLaunchHandler on_second_launch) {
    const std::wstring window_class = single_instance_window_class(identifier);
    const std::wstring title = single_instance_window_title(identifier);

    // Asks for initial ownership; when the mutex already exists the handle is still returned but
    // not owned, and GetLastError reports ERROR_ALREADY_EXISTS.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, single_instance_mutex_name(identifier).c_str());
    if (!mutex) return std::unexpected(failure("single-instance mutex"));
    // A mutex without a findable window falls through, and this launch becomes an instance itself,
    // keeping its handle to the existing mutex.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        if (const HWND running = FindWindowW(window_class.c_str(), title.c_str())) {
            CloseHandle(mutex);
            hand_over(running, this_launch);
            return SingleInstanceClaim{true, nullptr};
        }
    }

    // Built before the class and window so that every failure return below lets its destructor
    // unregister the class and release the mutex.
    auto guard = std::make_unique<SingleInstanceGuard>(
        mutex, window_class, std::make_unique<SecondLaunchHandler>(std::move(on_second_launch)));
    const HINSTANCE module = GetModuleHandleW(nullptr);
    WNDCLASSEXW klass{};
    klass.cbSize = sizeof klass;
    klass.lpfnWndProc = handover_window_procedure;
    klass.hInstance = module;
    klass.lpszClassName = window_class.c_str();
    // An already registered class is accepted, so a second claim in the same process does not fail
    // here.
    if (!RegisterClassExW(&klass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return std::unexpected(failure("single-instance window class"));
    }
    // A zero-sized, never shown top-level window rather than a message-only one, since FindWindowW
    // in a later launch only finds top-level windows.
    const HWND window =
        CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT, window_class.c_str(),
                        title.c_str(), WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr, module, nullptr);
    if (!window) return std::unexpected(failure("single-instance window"));
    guard->set_window(window);
    // The handler lives as long as the guard, which destroys the window first.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(guard->handler()));
    return SingleInstanceClaim{false, std::move(guard)};
}

SecondLaunch current_launch() {
    SecondLaunch launch;
    int count = 0;
    // A failed split leaves args empty; LocalFree releases the array CommandLineToArgvW allocated.
    if (wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) launch.args.push_back(to_utf8_lossy(arguments[i]));
        LocalFree(arguments);
    }
    // Called with no buffer, it returns the length including the terminator; the second call
    // returns it without.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size > 0) {
        std::wstring cwd(size, L'\0');
        const DWORD length = GetCurrentDirectoryW(size, cwd.data());
        // For "C:\x", size is 5 and length 4, so cwd keeps 4 units; a length not below size (the
        // directory grew between the calls) leaves cwd empty.
        cwd.resize(length < size ? length : 0);
        launch.cwd = to_utf8_lossy(cwd);
    }
    return launch;
}

}  // namespace vorna
