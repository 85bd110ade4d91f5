#include "framework/runtime/thread_name.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace vorna::runtime {

#ifdef _WIN32

void set_current_thread_name(const std::string& name) {
    // SetThreadDescription exists from Windows 10 1607 on and is missing from older import
    // libraries, so it is looked up at run time.
    using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    auto set_description = reinterpret_cast<SetDescription>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "SetThreadDescription")));
    if (set_description == nullptr) return;
    std::wstring wide(name.begin(), name.end());  // thread names are ASCII
    set_description(GetCurrentThread(), wide.c_str());
}

#else

void set_current_thread_name(const std::string& name) {
    // Linux keeps at most 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

#endif

}  // namespace vorna::runtime
