/*
 * Creates and checks the Start-menu shell link inside a COM apartment. write_start_menu_shortcut
 * finds the executable and the folder, leaves a link that already points here alone, and otherwise
 * has save_shell_link set the target, folder, description and AppUserModelID, then save. Each
 * failing step returns text labelled with that step.
 */
#include "platform/win32/shell_link.h"

#include "platform/shortcut_target.h"
#include "platform/win32/com_ptr.h"
#include "platform/win32/known_folder.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error_text.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <propkey.h>
#include <propsys.h>
#include <propvarutil.h>
#include <shlobj.h>
#include <shlwapi.h>

namespace vorna {
namespace {

std::unexpected<std::string> failure(std::string_view label, HRESULT hr) {
    // Fetched at once, before any other call can replace the thread's error information.
    IErrorInfo* info = fetch_error_info();
    return std::unexpected(windows_error_text(label, hr, info));
}

bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Balances a successful CoInitializeEx on every way out.
class ComApartment {
public:
    // S_FALSE also counts as success and is balanced. A failed initialisation, for example when
    // the thread already has another apartment mode, is left alone.
    ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (initialised_) CoUninitialize();
    }

private:
    bool initialised_;
};

std::expected<void, std::string> set_app_user_model_id(IShellLinkW* link, const std::string& identifier) {
    ComPtr<IPropertyStore> store;
    HRESULT hr = link->QueryInterface(IID_IPropertyStore, store.put_void());
    // A call that reports success but leaves no interface is treated as E_POINTER.
    if (SUCCEEDED(hr) && !store) hr = E_POINTER;
    if (FAILED(hr)) return failure("property store", hr);

    PROPVARIANT value;
    PropVariantInit(&value);
    const std::wstring wide = to_wide(identifier);
    // SHStrDupW allocates with the COM allocator, which PropVariantClear frees. If it fails, the
    // value stays empty and needs no clear.
    hr = SHStrDupW(wide.c_str(), &value.pwszVal);
    if (FAILED(hr)) return failure("AppUserModelID", hr);
    value.vt = VT_LPWSTR;

    hr = store->SetValue(PKEY_AppUserModel_ID, value);
    if (SUCCEEDED(hr)) hr = store->Commit();
    // The error information is taken before PropVariantClear runs, since that call could replace
    // it.
    IErrorInfo* info = FAILED(hr) ? fetch_error_info() : nullptr;
    PropVariantClear(&value);
    if (FAILED(hr)) return std::unexpected(windows_error_text("AppUserModelID", hr, info));
    return {};
}

}  // namespace

// "C:\\app\\v.exe" gives "C:\\app", "C:\\v.exe" gives "C:\\", and "v.exe" or "\\v.exe" give an
// empty folder.
std::wstring shortcut_working_folder(const std::wstring& executable) {
    const auto at = executable.find_last_of(L"\\/");
    if (at == std::wstring::npos || at == 0) return {};
    // "C:" alone names the drive's current folder, not its root
    if (executable[at - 1] == L':') return executable.substr(0, at + 1);
    return executable.substr(0, at);
}

std::string own_path_error_text(DWORD code) { return "own path: " + system_message(code); }

std::expected<std::wstring, std::string> own_executable_path() {
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        // A return equal to the buffer size means the path was cut short, so the buffer doubles
        // from 260 to 520 and onward. Buffers are tried up to 33280 characters before the error is
        // reported.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::unexpected(own_path_error_text(GetLastError()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        if (path.size() >= 32768) return std::unexpected(own_path_error_text(ERROR_INSUFFICIENT_BUFFER));
        path.resize(path.size() * 2);
    }
}

bool shell_link_is_current(const std::wstring& link_path, const std::wstring& target) {
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())) ||
        !link) {
        return false;
    }
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || !file) return false;
    if (FAILED(file->Load(link_path.c_str(), STGM_READ))) return false;

    constexpr int capacity = 1024;
    wchar_t buffer[capacity] = {};
    WIN32_FIND_DATAW find_data = {};
    // Flag 0 asks for the stored path as it is. The buffer is copied only up to its first NUL, and
    // an empty or non-UTF-8 stored path counts as not current.
    if (FAILED(link->GetPath(buffer, capacity, &find_data, 0))) return false;
    std::wstring_view stored(buffer, capacity);
    stored = stored.substr(0, stored.find(L'\0'));
    if (stored.empty()) return false;
    const auto stored_text = to_utf8_strict(stored);
    if (!stored_text) return false;
    // The stored path must be strict UTF-8, while the running path is converted lossily; both are
    // normalised before they are compared.
    return normalize_shortcut_target(*stored_text) == normalize_shortcut_target(to_utf8_lossy(target));
}

std::expected<void, std::string> save_shell_link(const std::wstring& link_path, const std::wstring& target,
                                                 const std::string& identifier) {
    ComPtr<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void());
    if (SUCCEEDED(hr) && !link) hr = E_POINTER;
    if (FAILED(hr)) return failure("shell link", hr);

    hr = link->SetPath(target.c_str());
    if (FAILED(hr)) return failure("target", hr);
    // A working folder is set only when the target has one.
    const std::wstring folder = shortcut_working_folder(target);
    if (!folder.empty()) {
        hr = link->SetWorkingDirectory(folder.c_str());
        if (FAILED(hr)) return failure("folder", hr);
    }
    hr = link->SetDescription(to_wide(start_menu_description).c_str());
    if (FAILED(hr)) return failure("description", hr);

    if (auto set = set_app_user_model_id(link.get(), identifier); !set) return set;

    ComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.put_void());
    if (SUCCEEDED(hr) && !file) hr = E_POINTER;
    // An existing file at `link_path` is overwritten.
    if (SUCCEEDED(hr)) hr = file->Save(link_path.c_str(), TRUE);
    if (FAILED(hr)) return failure("save", hr);
    return {};
}

std::expected<void, std::string> write_start_menu_shortcut(const std::string& identifier) {
    // The apartment comes first because every COM call below needs it; it ends when the function
    // returns.
    const ComApartment apartment;

    const auto target = own_executable_path();
    if (!target) return std::unexpected(target.error());
    const auto folder = start_menu_programs_dir();
    if (!folder) return std::unexpected(folder.error());
    const std::wstring link_path = to_wide(start_menu_shortcut_path(*folder));

    // A link is written only when the file is missing, cannot be read as a link, or points
    // elsewhere.
    if (file_exists(link_path) && shell_link_is_current(link_path, *target)) return {};
    return save_shell_link(link_path, *target, identifier);
}

}  // namespace vorna
