/*
 * Helpers that change process environment variables and create temporary folders, each undoing its
 * change when the object is destroyed. ScopedEnv reads the variable's earlier value through
 * env_var before it sets or removes it, and its destructor restores that state. TempDir makes a
 * fresh folder under the system temp path and removes it with all its content on destruction.
 * TokenFileFixture chains the two: members are built in declaration order, so the folder exists
 * before the token file is written and the variable is set only after the file exists; destruction
 * runs in reverse, restoring the variable before the folder is removed.
 */
#include "support/test_env.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "api/token.h"
#include "platform/env.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/wide.h"
#endif

namespace vorna::test_support {

void set_env(const char* name, const std::string& value) {
#ifdef _WIN32
    // The C runtime cannot hold an empty value; the process environment, which the program reads,
    // can.
    if (!value.empty()) _putenv_s(name, value.c_str());
    // The variable is also set in the process environment, which also takes an empty value; if
    // either string fails to convert to UTF-16, that environment is left as it was.
    const auto wide_name = utf8_to_wide(name);
    const auto wide_value = utf8_to_wide(value);
    if (wide_name && wide_value) ::SetEnvironmentVariableW(wide_name->c_str(), wide_value->c_str());
#else
    ::setenv(name, value.c_str(), 1);
#endif
}

void unset_env(const char* name) {
#ifdef _WIN32
    _putenv_s(name, "");
    // _putenv_s with an empty value removes the variable from the C runtime only.
    ::SetEnvironmentVariableW(utf8_to_wide(name).value_or(L"").c_str(), nullptr);
#else
    ::unsetenv(name);
#endif
}

// previous_ is captured in the initializer list, before any change, so the destructor restores the
// true earlier state; a nullopt value removes the variable for the object's life.
ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name), previous_(env_var(name)) {
    if (value) {
        set_env(name, *value);
    } else {
        unset_env(name);
    }
}

// A variable that did not exist before is removed again rather than left set to an empty string.
ScopedEnv::~ScopedEnv() {
    if (previous_) {
        set_env(name_.c_str(), *previous_);
    } else {
        unset_env(name_.c_str());
    }
}

TempDir::TempDir() {
    static std::atomic<unsigned> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // The name joins rand() with a process-wide atomic counter, so each retry after a failed
        // creation tries a different name.
        auto candidate = base / ("vorna-test-" + std::to_string(std::rand()) + "-" + std::to_string(counter++));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
}

TempDir::~TempDir() {
    std::error_code error;
    // The error_code overload keeps a failed cleanup from throwing out of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& content) const {
    const auto file = path_ / name;
    // trunc replaces any earlier file of that name, and binary writes the bytes exactly, with no
    // newline translation.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << content;
    return file;
}

std::string sample_client_token() {
    // Built from client_token_prefix followed by fixed text, so it follows any change to that
    // prefix.
    return std::string(client_token_prefix) + "0123456789ab_" +
           std::string("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789_-AbCde");
}

TokenFileFixture::TokenFileFixture(const std::string& content)
    : path_(dir_.write("client.token", content)), env_("VORNA_CLIENT_TOKEN_FILE", path_.string()) {}

void TokenFileFixture::rewrite(const std::string& content) const {
    // Rewrites the same file in place, so the variable set by env_ still points at it.
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << content;
}

}  // namespace vorna::test_support
