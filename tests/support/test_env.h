#pragma once
// Environment and token-file helpers for tests.

#include <filesystem>
#include <optional>
#include <string>

namespace vorna::test_support {

void set_env(const char* name, const std::string& value);
void unset_env(const char* name);

// Sets a variable for the life of the object and puts back the earlier state afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// A fresh temporary folder, removed with its content afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Writes `content` to `name` inside the folder and gives its full path.
    std::filesystem::path write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path path_;
};

// A well-formed client token (fixed, for tests).
std::string sample_client_token();

// Writes a token file in a temporary folder and points VORNA_CLIENT_TOKEN_FILE at it for the
// object's life.
class TokenFileFixture {
public:
    explicit TokenFileFixture(const std::string& content = sample_client_token() + "\n");
    const std::filesystem::path& path() const { return path_; }
    void rewrite(const std::string& content) const;

private:
    TempDir dir_;
    std::filesystem::path path_;
    ScopedEnv env_;
};

}  // namespace vorna::test_support
