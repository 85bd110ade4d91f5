#pragma once
// The application context: everything the framework needs to know about the program, built once
// from the configuration and web content compiled into it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/asset_server.h"
#include "config/embedded_content.h"
#include "config/permissions.h"
#include "config/policy.h"
#include "framework/rgba_picture.h"

namespace vorna {

struct AppIdentity {
    std::string product_name;      // "VORNA-1"
    std::string main_binary_name;  // "vorna-desktop"
    std::string package_name;      // "vorna-desktop"
    std::string version;           // "2.0.0"
    std::string identifier;        // "local.vorna.desktop"
    std::string description;
    std::string authors;  // empty
};

struct AppContext {
    AppIdentity identity;
    ContentSecurityPolicy policy;           // the ten directives, without digests
    std::vector<std::string> bundle_icons;  // used by installers, not at run time
    PermissionManifest permissions;         // the program's own fourteen
    std::vector<Capability> capabilities;   // the enabled ones: "main"
    std::vector<CapabilityGrant> grants;    // resolved against all manifests
    std::optional<RgbaPicture> default_window_icon;
    AssetServer assets;

    // Allowed, or the framework's rejection text. The bridge calls this on every invoke, listen
    // and unlisten (see event_listen_command) before anything else sees the call.
    std::expected<void, std::string> check_invoke(const InvokeSource& source, std::string_view command) const {
        return vorna::check_invoke(grants, source, command);
    }
};

// Builds the context from given content, which must outlive it (the asset server reads it in
// place); an error when the configuration does not parse or resolve.
std::expected<AppContext, std::string> make_app_context(const EmbeddedContent& content);

// Builds the context from the compiled-in content. A malformed configuration is a fatal error:
// its report goes to standard error and the process ends at once.
AppContext build_app_context();

}  // namespace vorna
