#include "platform/thread_name.h"

#include <windows.h>

namespace vorna {

void set_current_thread_name(const std::string& name) {
    // SetThreadDescription exists from Windows 10 1607 on and is missing from older import
    // libraries, so it is looked up at run time; older systems keep their threads unnamed.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    auto set_description =
        reinterpret_cast<SetDescription>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description == nullptr) return;
    std::wstring wide(name.begin(), name.end());  // thread names are ASCII
    set_description(GetCurrentThread(), wide.c_str());
}

}  // namespace vorna
