#pragma once

// Turning a failed Windows call into one line of text.

#include <windows.h>
#include <oaidl.h>

#include <string>
#include <string_view>

namespace vorna {

// The thread's COM error information, fetched right after a failed call; null when there is none.
IErrorInfo* fetch_error_info();

// label, ": ", the message (from the error information, else the system's), a blank and the
// HRESULT as "(0x" and eight upper-case hex digits ")"; without a message only the HRESULT.
// Releases `info`.
std::string windows_error_text(std::string_view label, HRESULT hr, IErrorInfo* info);

// The system's message for a Win32 error code, without trailing blanks and line breaks.
std::string system_message(DWORD code);

}  // namespace vorna
