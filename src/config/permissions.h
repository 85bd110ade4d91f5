#pragma once
// Command permissions: the manifests, the capabilities that grant them and the check that the
// framework's bridge runs on every call from a page.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "framework/event_commands.h"

namespace vorna {

struct Permission {
    std::string identifier;  // "allow-daemon-state", "event:allow-listen"
    std::vector<std::string> allow_commands;
    std::vector<std::string> deny_commands;
};

using PermissionManifest = std::vector<Permission>;

struct Capability {
    std::string identifier;
    std::vector<std::string> windows;   // label patterns ('*' and '?' wildcards)
    std::vector<std::string> webviews;  // label patterns
    bool local = true;                  // granted to the embedded content
    std::vector<std::string> permissions;
};

// A capability resolved against the manifests: what the framework checks calls against.
struct CapabilityGrant {
    std::string capability;
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool local = true;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
};

// Where a call comes from.
struct InvokeSource {
    std::string_view window_label;
    std::string_view page_url;  // the page's URL as the engine reports it
};

// The framework's own manifest for its event facility; none of it is granted by default.
const PermissionManifest& framework_permissions();

// Each capability's permissions looked up in the manifests; an unknown permission or a malformed
// label pattern is an error.
std::expected<std::vector<CapabilityGrant>, std::string> resolve_capabilities(
    const std::vector<Capability>& capabilities, const std::vector<const PermissionManifest*>& manifests);

bool label_matches(std::string_view pattern, std::string_view label);
bool valid_label_pattern(std::string_view pattern);

// True for a page served from the embedded content: app://localhost/…, with no user info and no
// port.
bool is_local_content_url(std::string_view url);

// Allowed, or the framework's rejection text for the page.
std::expected<void, std::string> check_invoke(const std::vector<CapabilityGrant>& grants, const InvokeSource& source,
                                              std::string_view command);

}  // namespace vorna
