/*
 * Copies the system's process list into pairs of process id and session id.
 */
#include "platform/win32/process_sessions.h"

#include <windows.h>
// after windows.h
#include <wtsapi32.h>

namespace vorna {

std::vector<ProcessSession> process_sessions() {
    WTS_PROCESS_INFOW* list = nullptr;
    DWORD count = 0;
    // Level 1 is asked with reserved 0; a failure yields an empty list.
    if (!::WTSEnumerateProcessesW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &list, &count)) return {};
    std::vector<ProcessSession> processes;
    processes.reserve(count);
    for (DWORD i = 0; i < count; ++i) processes.push_back({list[i].ProcessId, list[i].SessionId});
    ::WTSFreeMemory(list);
    return processes;
}

}  // namespace vorna
