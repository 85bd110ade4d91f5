/*
 * Decides which page calls the bridge lets through. The framework manifest gives an allow and a
 * deny permission for each of four event commands. resolve_capabilities checks each capability's
 * label patterns, then merges the allow and deny lists of its permissions into one grant.
 * check_invoke applies the grants to each call. The page must be the app's own content. Among the
 * local grants whose window or webview patterns match the label, any deny rejects the call and at
 * least one allow is needed.
 */
#include "config/permissions.h"

#include <algorithm>
#include <cctype>

#include "framework/content_origin.h"
#include "text/ascii.h"

namespace vorna {

const PermissionManifest& framework_permissions() {
    static const PermissionManifest manifest{
        {"event:allow-listen", {std::string{event_listen_command}}, {}},
        {"event:deny-listen", {}, {std::string{event_listen_command}}},
        {"event:allow-unlisten", {std::string{event_unlisten_command}}, {}},
        {"event:deny-unlisten", {}, {std::string{event_unlisten_command}}},
        {"event:allow-emit", {std::string{event_emit_command}}, {}},
        {"event:deny-emit", {}, {std::string{event_emit_command}}},
        {"event:allow-emit-to", {std::string{event_emit_to_command}}, {}},
        {"event:deny-emit-to", {}, {std::string{event_emit_to_command}}},
    };
    return manifest;
}

// An empty pattern is rejected. Only letters, digits and the characters - / : _ * ? are accepted.
bool valid_label_pattern(std::string_view pattern) {
    if (pattern.empty()) return false;
    return std::all_of(pattern.begin(), pattern.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_' || c == '*' || c == '?';
    });
}

// Trace "a*c" against "abbc". 'a' matches, and '*' records star=1, resume=0. The first 'b' fails
// against 'c', so the '*' absorbs it and 'c' is tried at l=2. It fails again and is tried at l=3,
// where 'c' matches the end. An empty label matches only an empty or all-'*' pattern.
bool label_matches(std::string_view pattern, std::string_view label) {
    // Iterative glob: '*' any run, '?' one character; remembers the last star to back off to.
    std::size_t p = 0, l = 0, star = std::string_view::npos, resume = 0;
    while (l < label.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == label[l])) {
            ++p;
            ++l;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = l;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            l = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

// Manifests are searched in the given order, and the first identifier match is returned.
const Permission* find_permission(const std::vector<const PermissionManifest*>& manifests, std::string_view id) {
    for (const auto* manifest : manifests)
        for (const auto& permission : *manifest)
            if (permission.identifier == id) return &permission;
    return nullptr;
}

// Merges without duplicates, keeping the order in which commands first appear.
void append_unique(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const auto& item : from)
        if (std::find(to.begin(), to.end(), item) == to.end()) to.push_back(item);
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool equals_lower(std::string_view text, std::string_view lower) { return ascii_equal_ignoring_case(text, lower); }

}  // namespace

std::expected<std::vector<CapabilityGrant>, std::string> resolve_capabilities(
    const std::vector<Capability>& capabilities, const std::vector<const PermissionManifest*>& manifests) {
    std::vector<CapabilityGrant> grants;
    for (const auto& capability : capabilities) {
        CapabilityGrant grant{capability.identifier, capability.windows, capability.webviews, capability.local, {}, {}};
        // Every window and webview pattern is checked before any permission is looked up. A bad
        // pattern is reported even when a permission is also unknown.
        for (const auto& patterns : {&capability.windows, &capability.webviews})
            for (const auto& pattern : *patterns)
                if (!valid_label_pattern(pattern))
                    return std::unexpected("capability " + capability.identifier + ": malformed label pattern \"" +
                                           pattern + "\"");
        for (const auto& id : capability.permissions) {
            const Permission* permission = find_permission(manifests, id);
            if (!permission)
                return std::unexpected("capability " + capability.identifier + ": unknown permission " + id);
            append_unique(grant.allowed_commands, permission->allow_commands);
            append_unique(grant.denied_commands, permission->deny_commands);
        }
        grants.push_back(std::move(grant));
    }
    return grants;
}

// The scheme and authority must equal content_scheme and content_host, ignoring ASCII case. The
// authority ends at the first '/', '?', '#' or '\\'. A port or user info leaves extra text in it,
// so the comparison fails. A URL without "//" after its first colon, such as "about:blank", is
// never local.
bool is_local_content_url(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || url.substr(colon + 1, 2) != "//") return false;
    std::string_view scheme = url.substr(0, colon);
    std::string_view rest = url.substr(colon + 3);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#\\"));
    // Only the form this shell serves: http(s)://app.localhost would resolve to whatever listens on
    // 127.0.0.1, so it is granted nothing.
    return equals_lower(scheme, content_scheme) && equals_lower(authority, content_host);
}

// A page that is not local content is rejected before any grant is read.
std::expected<void, std::string> check_invoke(const std::vector<CapabilityGrant>& grants, const InvokeSource& source,
                                              std::string_view command) {
    std::string name{command};
    if (!is_local_content_url(source.page_url))
        return std::unexpected(name + " not allowed: the page is not the app's own content");
    bool allowed = false;
    for (const auto& grant : grants) {
        // Grants with `local` false never apply, because only local content gets this far.
        if (!grant.local) continue;
        auto matches = [&](const std::vector<std::string>& patterns) {
            return std::any_of(patterns.begin(), patterns.end(),
                               [&](const std::string& pattern) { return label_matches(pattern, source.window_label); });
        };
        if (!matches(grant.windows) && !matches(grant.webviews)) continue;
        // A deny ends the check at once, even when an earlier matching grant allowed the command.
        if (contains(grant.denied_commands, command))
            return std::unexpected(name + " denied on window " + std::string{source.window_label});
        allowed = allowed || contains(grant.allowed_commands, command);
    }
    // The call is also rejected when no local grant matches the window label.
    if (!allowed) return std::unexpected(name + " not allowed on window " + std::string{source.window_label});
    return {};
}

}  // namespace vorna
