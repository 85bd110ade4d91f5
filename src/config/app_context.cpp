/*
 * Turns the compiled-in configuration texts into an AppContext. Each reader checks one part of the
 * JSON and returns the first problem as a sentence that starts with the file name.
 * make_app_context runs the readers in a fixed order: the config, identity, policy, permission
 * files, then capability files. It then resolves the enabled capabilities against the program's
 * manifest and the framework's manifest. build_app_context turns any such error into a fatal exit.
 */
#include "config/app_context.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/semantic_version.h"
#include "platform/fatal.h"

namespace vorna {

namespace {

using nlohmann::json;

// The third argument turns off exceptions, so malformed text yields a discarded value instead of
// throwing. Valid JSON that is not an object, such as "[1]", is rejected with the same message.
std::expected<json, std::string> parse(std::string_view name, std::string_view text) {
    json value = json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::unexpected(std::string{name} + ": not a JSON object");
    return value;
}

// A missing key and a non-string value give the same message, for example: app.conf.json:
// "version" is not a text.
std::expected<std::string, std::string> text_member(const json& object, const char* key, std::string_view where) {
    auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::unexpected(std::string{where} + ": \"" + key + "\" is not a text");
    return found->get<std::string>();
}

// A missing key gives an empty list, not an error. The first non-string item rejects the whole
// list.
std::expected<std::vector<std::string>, std::string> text_list(const json& object, const char* key,
                                                               std::string_view where) {
    std::vector<std::string> list;
    auto found = object.find(key);
    if (found == object.end()) return list;
    if (!found->is_array()) return std::unexpected(std::string{where} + ": \"" + key + "\" is not a list");
    for (const auto& item : *found) {
        if (!item.is_string()) return std::unexpected(std::string{where} + ": \"" + key + "\" holds a non-text");
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::expected<AppIdentity, std::string> read_identity(const json& config) {
    AppIdentity identity;
    // Pairs each key with the field it fills, so all seven keys are read the same way. Each must
    // be present as a string, even one left empty. The first failing key ends the read.
    const std::pair<const char*, std::string*> fields[] = {
        {"product_name", &identity.product_name}, {"main_binary_name", &identity.main_binary_name},
        {"package_name", &identity.package_name}, {"version", &identity.version},
        {"identifier", &identity.identifier},     {"description", &identity.description},
        {"authors", &identity.authors},
    };
    for (auto [key, field] : fields) {
        auto value = text_member(config, key, "app.conf.json");
        if (!value) return std::unexpected(value.error());
        *field = std::move(*value);
    }
    // The version is checked only after every field has been read as text.
    if (!is_semantic_version(identity.version))
        return std::unexpected("app.conf.json: version \"" + identity.version + "\" is not a semantic version");
    return identity;
}

std::expected<ContentSecurityPolicy, std::string> read_policy(const json& config) {
    auto security = config.find("security");
    if (security == config.end() || !security->is_object()) return std::unexpected("app.conf.json: no \"security\"");
    auto csp = security->find("csp");
    if (csp == security->end() || !csp->is_object()) return std::unexpected("app.conf.json: no \"security.csp\"");
    ContentSecurityPolicy policy;
    for (const auto& [directive, sources] : csp->items()) {
        if (!sources.is_string()) return std::unexpected("app.conf.json: sources of " + directive + " are not a text");
        policy.emplace(directive, sources.get<std::string>());
    }
    return policy;
}

// The entries of every permission file are appended to one manifest, in file order. "commands" is
// optional. Without it, or without its "allow" or "deny" member, the lists stay empty.
std::expected<PermissionManifest, std::string> read_permissions(std::span<const EmbeddedText> files) {
    PermissionManifest manifest;
    for (const auto& file : files) {
        auto document = parse(file.name, file.text);
        if (!document) return std::unexpected(document.error());
        auto list = document->find("permissions");
        if (list == document->end() || !list->is_array())
            return std::unexpected(std::string{file.name} + ": \"permissions\" is not a list");
        for (const auto& item : *list) {
            if (!item.is_object()) return std::unexpected(std::string{file.name} + ": a permission is not an object");
            auto id = text_member(item, "identifier", file.name);
            if (!id) return std::unexpected(id.error());
            Permission permission{*id, {}, {}};
            if (auto commands = item.find("commands"); commands != item.end()) {
                if (!commands->is_object()) return std::unexpected(std::string{file.name} + ": commands of " + *id);
                auto allow = text_list(*commands, "allow", file.name);
                // Both lists are read before either is checked, so a fault in "allow" is reported
                // before one in "deny".
                auto deny = text_list(*commands, "deny", file.name);
                if (!allow) return std::unexpected(allow.error());
                if (!deny) return std::unexpected(deny.error());
                permission.allow_commands = std::move(*allow);
                permission.deny_commands = std::move(*deny);
            }
            manifest.push_back(std::move(permission));
        }
    }
    return manifest;
}

std::expected<Capability, std::string> read_capability(const EmbeddedText& file) {
    auto document = parse(file.name, file.text);
    if (!document) return std::unexpected(document.error());
    auto id = text_member(*document, "identifier", file.name);
    // All members are read first. Errors are then reported in a fixed order: identifier, windows,
    // webviews, permissions. "local" is optional and defaults to true.
    auto windows = text_list(*document, "windows", file.name);
    auto webviews = text_list(*document, "webviews", file.name);
    auto permissions = text_list(*document, "permissions", file.name);
    if (!id) return std::unexpected(id.error());
    if (!windows) return std::unexpected(windows.error());
    if (!webviews) return std::unexpected(webviews.error());
    if (!permissions) return std::unexpected(permissions.error());
    bool local = true;
    if (auto found = document->find("local"); found != document->end()) {
        if (!found->is_boolean()) return std::unexpected(std::string{file.name} + ": \"local\" is not true or false");
        local = found->get<bool>();
    }
    return Capability{*id, std::move(*windows), std::move(*webviews), local, std::move(*permissions)};
}

// The capabilities that app.conf.json enables, in its order.
std::expected<std::vector<Capability>, std::string> read_capabilities(const json& config,
                                                                      std::span<const EmbeddedText> files) {
    // Every capability file must parse and be valid, even one that app.conf.json does not enable.
    std::vector<Capability> known;
    for (const auto& file : files) {
        auto capability = read_capability(file);
        if (!capability) return std::unexpected(capability.error());
        known.push_back(std::move(*capability));
    }
    auto security = config.find("security");
    // `security` is dereferenced without an end check. This relies on read_policy having run first
    // and found "security" as an object, which make_app_context does.
    auto enabled = text_list(*security, "capabilities", "app.conf.json");
    if (!enabled) return std::unexpected(enabled.error());
    std::vector<Capability> capabilities;
    for (const auto& id : *enabled) {
        // When two files share an identifier, the first in file order wins. An identifier listed
        // twice as enabled is added twice.
        auto found = std::find_if(known.begin(), known.end(), [&](const Capability& c) { return c.identifier == id; });
        if (found == known.end()) return std::unexpected("app.conf.json: unknown capability " + id);
        capabilities.push_back(*found);
    }
    return capabilities;
}

// A missing or non-object "bundle", or a malformed "icon" list, gives no icons rather than an
// error.
std::vector<std::string> read_bundle_icons(const json& config) {
    auto bundle = config.find("bundle");
    if (bundle == config.end() || !bundle->is_object()) return {};
    auto icons = text_list(*bundle, "icon", "app.conf.json");
    return icons ? *icons : std::vector<std::string>{};
}

// The icon is used only when its sizes are non-zero and the byte count matches exactly. A 32×32
// icon needs 4096 bytes; anything else means no default window icon. The product is taken in
// size_t.
std::optional<RgbaPicture> window_icon(const EmbeddedIcon& icon) {
    if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t{icon.width} * icon.height * 4)
        return std::nullopt;
    return RgbaPicture{icon.width, icon.height, {icon.rgba.begin(), icon.rgba.end()}};
}

}  // namespace

std::expected<AppContext, std::string> make_app_context(const EmbeddedContent& content) {
    auto config = parse("app.conf.json", content.app_config);
    if (!config) return std::unexpected(config.error());
    auto identity = read_identity(*config);
    if (!identity) return std::unexpected(identity.error());
    auto policy = read_policy(*config);
    if (!policy) return std::unexpected(policy.error());
    auto permissions = read_permissions(content.permissions);
    if (!permissions) return std::unexpected(permissions.error());
    auto capabilities = read_capabilities(*config, content.capabilities);
    if (!capabilities) return std::unexpected(capabilities.error());
    // The program's own manifest is searched before the framework's, so an identifier found in
    // both resolves to the program's entry.
    auto grants = resolve_capabilities(*capabilities, {&*permissions, &framework_permissions()});
    if (!grants) return std::unexpected(grants.error());
    // `*policy` is passed twice, to the context and to its asset server, so neither use moves from
    // it.
    return AppContext{std::move(*identity),
                      *policy,
                      read_bundle_icons(*config),
                      std::move(*permissions),
                      std::move(*capabilities),
                      std::move(*grants),
                      window_icon(content.window_icon),
                      AssetServer{content, *policy}};
}

AppContext build_app_context() {
    auto context = make_app_context(embedded_content());
    if (!context) {
        fatal_error("vorna-desktop: the embedded configuration is malformed: " + context.error());
    }
    return std::move(*context);
}

}  // namespace vorna
