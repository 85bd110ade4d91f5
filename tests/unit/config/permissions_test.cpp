#include "config/permissions.h"

#include <gtest/gtest.h>

#include "config/app_context.h"

namespace vorna {
namespace {

struct InvokeCase {
    const char* name;
    std::string_view label;
    std::string_view url;
    std::string_view command;
    bool allowed;
};

class CheckInvokeTest : public ::testing::TestWithParam<InvokeCase> {
protected:
    // Built once on first use as a function-local static and shared by every case, since the tests
    // only read it.
    static const AppContext& context() {
        static const AppContext built = build_app_context();
        return built;
    }
};

TEST_P(CheckInvokeTest, GrantsOnlyTheMainWindowsOwnContent) {
    const auto& c = GetParam();
    // The caller is given as a pair of window label and page URL.
    auto result = context().check_invoke({c.label, c.url}, c.command);
    EXPECT_EQ(result.has_value(), c.allowed) << (result ? "" : result.error());
    if (!result) {
        EXPECT_NE(result.error().find(std::string{c.command}), std::string::npos) << result.error();
    }
}

constexpr std::string_view page_url = "app://localhost/index.html";

// Scheme and host are compared without regard to case, while labels and command names must match
// exactly. Any port, user info, other host, http or https form, file, data or about URL is
// refused, and the event emit commands are refused even from the main page.
INSTANTIATE_TEST_SUITE_P(
    Calls, CheckInvokeTest,
    ::testing::Values(
        InvokeCase{"answer_question", "main", page_url, "answer_question", true},
        InvokeCase{"ask_vorna", "main", page_url, "ask_vorna", true},
        InvokeCase{"daemon_state", "main", page_url, "daemon_state", true},
        InvokeCase{"daemon_status", "main", page_url, "daemon_status", true},
        InvokeCase{"decide_fix", "main", page_url, "decide_fix", true},
        InvokeCase{"run_collector", "main", page_url, "run_collector", true},
        InvokeCase{"score_coach", "main", page_url, "score_coach", true},
        InvokeCase{"listen", "main", page_url, event_listen_command, true},
        InvokeCase{"unlisten", "main", page_url, event_unlisten_command, true},
        InvokeCase{"upper_case_scheme_and_host", "main", "APP://LocalHost/index.html", "daemon_state", true},
        InvokeCase{"emit", "main", page_url, event_emit_command, false},
        InvokeCase{"emit_to", "main", page_url, event_emit_to_command, false},
        InvokeCase{"window_close", "main", page_url, "window|close", false},
        InvokeCase{"unknown_command", "main", page_url, "format_disk", false},
        InvokeCase{"empty_command", "main", page_url, "", false},
        InvokeCase{"hyphenated_name", "main", page_url, "daemon-state", false},
        InvokeCase{"case_differs", "main", page_url, "Daemon_State", false},
        InvokeCase{"other_window", "settings", page_url, "daemon_state", false},
        InvokeCase{"label_prefix", "main2", page_url, "daemon_state", false},
        InvokeCase{"empty_label", "", page_url, "daemon_state", false},
        InvokeCase{"remote_page", "main", "https://example.com/", "daemon_state", false},
        InvokeCase{"daemon_page", "main", "http://127.0.0.1:8787/", "daemon_state", false},
        InvokeCase{"host_suffix", "main", "app://localhost.example.com/", "daemon_state", false},
        InvokeCase{"host_prefix", "main", "app://evil-localhost/", "daemon_state", false},
        InvokeCase{"user_info", "main", "app://evil@localhost/", "daemon_state", false},
        InvokeCase{"http_user_info", "main", "http://app.localhost@evil.com/", "daemon_state", false},
        InvokeCase{"port", "main", "app://localhost:8787/", "daemon_state", false},
        InvokeCase{"http_port", "main", "http://app.localhost:8080/", "daemon_state", false},
        InvokeCase{"plain_localhost_over_http", "main", "http://localhost/", "daemon_state", false},
        InvokeCase{"app_scheme_other_host", "main", "app://app.localhost/", "daemon_state", false},
        // nothing serves the http(s) form here: a server on 127.0.0.1:80 would answer for it
        InvokeCase{"http_form_of_the_origin", "main", "http://app.localhost/index.html", "daemon_state", false},
        InvokeCase{"https_form_of_the_origin", "main", "https://app.localhost/", "daemon_state", false},
        InvokeCase{"http_bridge_origin", "main", "http://ipc.localhost/", "daemon_state", false},
        InvokeCase{"file_page", "main", "file:///index.html", "daemon_state", false},
        InvokeCase{"data_page", "main", "data:text/html,x", "daemon_state", false},
        InvokeCase{"about_blank", "main", "about:blank", "daemon_state", false},
        InvokeCase{"empty_url", "main", "", "daemon_state", false}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(CheckInvokeDenyTest, ADeniedCommandIsRefusedEvenWhenAnotherGrantAllowsIt) {
    // Grant fields in order: name, window patterns, webview patterns, a flag that must be true for
    // the grant to apply to a local page, then allowed and denied commands.
    std::vector<CapabilityGrant> grants{{"a", {"main"}, {}, true, {"daemon_state"}, {}},
                                        {"b", {"m*"}, {}, true, {}, {"daemon_state"}}};
    // Grant "b" covers "main" through "m*" and denies the command, and that outweighs grant "a"
    // allowing it.
    EXPECT_FALSE(check_invoke(grants, {"main", "app://localhost/"}, "daemon_state"));
    EXPECT_FALSE(
        check_invoke({{"a", {"main"}, {}, false, {"daemon_state"}, {}}}, {"main", "app://localhost/"}, "daemon_state"))
        << "a grant for remote content only gives local pages nothing";
}

TEST(ResolveCapabilitiesTest, ResolvesThePermissionsToCommands) {
    PermissionManifest own{{"allow-a", {"a"}, {}}, {"deny-b", {}, {"b"}}};
    // Capability fields are name, window patterns, webview patterns, local flag and permission
    // identifiers. Identifiers are looked up across the listed manifests, with
    // "event:allow-listen" coming from framework_permissions, and allowed commands keep the order
    // of the permissions.
    auto grants = resolve_capabilities({{"main", {"main"}, {}, true, {"allow-a", "deny-b", "event:allow-listen"}}},
                                       {&own, &framework_permissions()});
    ASSERT_TRUE(grants);
    ASSERT_EQ(grants->size(), 1u);
    EXPECT_EQ((*grants)[0].allowed_commands, (std::vector<std::string>{"a", std::string{event_listen_command}}));
    EXPECT_EQ((*grants)[0].denied_commands, std::vector<std::string>{"b"});
}

TEST(ResolveCapabilitiesTest, UnknownPermissionOrMalformedPatternIsAnError) {
    PermissionManifest own{{"allow-a", {"a"}, {}}};
    // Each of these fails the whole resolution: an unknown permission identifier, an empty window
    // pattern, a pattern containing a space, and a webview pattern with brackets.
    EXPECT_FALSE(resolve_capabilities({{"main", {"main"}, {}, true, {"allow-z"}}}, {&own}));
    EXPECT_FALSE(resolve_capabilities({{"main", {""}, {}, true, {}}}, {&own}));
    EXPECT_FALSE(resolve_capabilities({{"main", {"ma in"}, {}, true, {}}}, {&own}));
    EXPECT_FALSE(resolve_capabilities({{"main", {"main"}, {"[x]"}, true, {}}}, {&own}));
}

TEST(LabelMatchesTest, WildcardsAndExactPatterns) {
    struct Case {
        std::string_view pattern, label;
        bool matches;
    };
    // Matching covers the whole label and is case-sensitive. "*" takes any run of characters,
    // including none, and "?" takes exactly one.
    for (auto [pattern, label, matches] : std::initializer_list<Case>{{"main", "main", true},
                                                                      {"main", "mai", false},
                                                                      {"main", "main2", false},
                                                                      {"main", "Main", false},
                                                                      {"main", "", false},
                                                                      {"m*", "main", true},
                                                                      {"m*", "m", true},
                                                                      {"*", "", true},
                                                                      {"*n", "main", true},
                                                                      {"*x", "main", false},
                                                                      {"m?in", "main", true},
                                                                      {"m?in", "min", false},
                                                                      {"a*b*c", "aXbYc", true},
                                                                      {"a*b*c", "aXbY", false},
                                                                      {"**", "ab", true}}) {
        EXPECT_EQ(label_matches(pattern, label), matches) << pattern << " ~ " << label;
    }
}

}  // namespace
}  // namespace vorna
