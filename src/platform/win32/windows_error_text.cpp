/*
 * Builds one-line error texts from an HRESULT and optional COM error information. The message
 * comes from IErrorInfo's description when there is one, else from the system message table, with
 * trailing blanks and line breaks trimmed. windows_error_text always releases the IErrorInfo it is
 * given, so callers pass fetch_error_info's result straight in.
 */
#include "platform/win32/windows_error_text.h"

#include "platform/win32/wide_text.h"

#include <oleauto.h>

#include <cstdio>

namespace vorna {
namespace {

std::string trim_trailing_space(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

std::string message_from_info(IErrorInfo* info) {
    if (!info) return {};
    BSTR description = nullptr;
    std::string message;
    // The BSTR is freed whether or not a description came back.
    if (SUCCEEDED(info->GetDescription(&description)) && description) {
        message = to_utf8_lossy(std::wstring_view(description, SysStringLen(description)));
    }
    SysFreeString(description);
    return trim_trailing_space(std::move(message));
}

// The system allocates the buffer; LocalFree releases it, and a failed lookup gives an empty
// message.
std::string message_from_system(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string message;
    if (length > 0 && buffer) message = to_utf8_lossy(std::wstring_view(buffer, length));
    LocalFree(buffer);
    return trim_trailing_space(std::move(message));
}

}  // namespace

IErrorInfo* fetch_error_info() {
    IErrorInfo* info = nullptr;
    // S_FALSE means no error information is set, so only S_OK yields a pointer.
    if (GetErrorInfo(0, &info) != S_OK) return nullptr;
    return info;
}

std::string windows_error_text(std::string_view label, HRESULT hr, IErrorInfo* info) {
    std::string message = message_from_info(info);
    if (info) info->Release();
    if (message.empty()) message = message_from_system(static_cast<DWORD>(hr));
    char code[16];
    // The code is always printed: label "x" with message "M" and hr 0x80070005 gives "x: M
    // (0x80070005)", and without a message "x: (0x80070005)".
    std::snprintf(code, sizeof code, "(0x%08lX)", static_cast<unsigned long>(static_cast<DWORD>(hr)));
    std::string text(label);
    text += ": ";
    if (!message.empty()) {
        text += message;
        text += ' ';
    }
    text += code;
    return text;
}

std::string system_message(DWORD code) {
    std::string message = message_from_system(code);
    // Falls back to the code in decimal when the system has no message.
    if (message.empty()) message = "Windows error " + std::to_string(code);
    return message;
}

}  // namespace vorna
