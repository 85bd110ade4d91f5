#pragma once
// Runs the demo daemon for integration tests: pairing, serving on the test daemon port with a
// control port, switching faults and triggering evolution steps.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace vorna::test_support {

// Runs the daemon program with the arguments to its end; gives its standard output, or nothing
// when it failed.
std::optional<std::string> run_demo_daemon(const std::vector<std::string>& args);

// A serving daemon on test_daemon_port(), with its own state folder and a paired token that
// VORNA_CLIENT_TOKEN_FILE points at. Stopped on destruction.
class DemoDaemon {
public:
    explicit DemoDaemon(std::vector<std::string> extra_args = {});
    ~DemoDaemon();
    DemoDaemon(const DemoDaemon&) = delete;
    DemoDaemon& operator=(const DemoDaemon&) = delete;

    bool running() const { return pid_ > 0 && port_ != 0 && control_port_ != 0; }
    std::uint16_t port() const { return port_; }
    const std::filesystem::path& state_dir() const { return state_.path(); }
    const std::string& token() const { return token_; }
    void write_token_file(const std::string& content) const;

    // The control port's answer status (0 when it could not be reached).
    int fault(const std::string& name, bool on, std::optional<int> seconds = std::nullopt) const;
    int event(const std::string& name) const;

private:
    int control_post(const std::string& target) const;

    TempDir state_;
    TempDir client_;
    std::string token_;
    std::optional<ScopedEnv> token_env_;
    int pid_ = -1;
    std::uint16_t port_ = 0;
    std::uint16_t control_port_ = 0;
};

}  // namespace vorna::test_support
