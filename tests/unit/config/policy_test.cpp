/*
 * Checks how a policy becomes text and enters a page. policy_text writes the directives in name
 * order, joined by "; ", and appends the given digests to script-src only. inject_policy places a
 * Content-Security-Policy meta element, with the policy escaped as attribute text, at the start of
 * the head or, if there is no head, at the nearest place the cases define.
 */
#include "config/policy.h"

#include <gtest/gtest.h>

#include "config/app_context.h"

namespace vorna {
namespace {

constexpr std::string_view policy_meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"P\">";

TEST(PolicyTest, ConfiguredPolicyHasTheTenDirectivesAndTheDigestAmongScriptSources) {
    AppContext context = build_app_context();
    const std::string& digest = context.assets.script_digest();
    // Directives come out in name order, with the bundle digest after script-src's 'self'.
    EXPECT_EQ(context.assets.policy_for("/index.html"),
              "base-uri 'none'; connect-src ipc: http://ipc.localhost; default-src 'self'; font-src 'self'; "
              "form-action 'none'; frame-ancestors 'none'; img-src 'self' data:; object-src 'none'; "
              "script-src 'self' " +
                  digest + "; style-src 'self'");
    EXPECT_EQ(context.policy.size(), 10u);
}

TEST(PolicyTest, DigestsGoOnlyIntoScriptSources) {
    ContentSecurityPolicy policy{{"style-src", "'self'"}, {"script-src", "'self'"}, {"object-src", ""}};
    std::vector<std::string> digests{"'sha256-a'", "'sha256-b'"};
    // An empty value leaves the bare directive name with no trailing space, and without digests
    // script-src keeps only its own value.
    EXPECT_EQ(policy_text(policy, digests), "object-src; script-src 'self' 'sha256-a' 'sha256-b'; style-src 'self'");
    EXPECT_EQ(policy_text(policy, {}), "object-src; script-src 'self'; style-src 'self'");
}

struct InjectCase {
    const char* name;
    std::string_view html;
    std::string_view expected;  // "@" marks where the element goes
};

class InjectPolicyTest : public ::testing::TestWithParam<InjectCase> {};

TEST_P(InjectPolicyTest, PutsTheElementFirstInTheHead) {
    std::string expected{GetParam().expected};
    // The single "@" in the expected text becomes the meta element, with "P" as the policy.
    expected.replace(expected.find('@'), 1, policy_meta);
    EXPECT_EQ(inject_policy(GetParam().html, "P"), expected);
}

// Without a head start tag, the element goes right after <html>; failing that, before the first
// other element; failing that, at the start. A head inside a comment, a <header> or an unclosed
// "<head" doesn't count, but an upper-case HEAD with attributes does.
INSTANTIATE_TEST_SUITE_P(
    Pages, InjectPolicyTest,
    ::testing::Values(
        InjectCase{"plain", "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"></head></html>",
                   "<!doctype html><html lang=\"en\"><head>@<meta charset=\"utf-8\"></head></html>"},
        InjectCase{"head_with_attributes_upper_case", "<HTML><HEAD id=\"h\">\n<title>x</title>",
                   "<HTML><HEAD id=\"h\">@\n<title>x</title>"},
        InjectCase{"comment_mentions_head", "<!-- <head> --><html><head></head>",
                   "<!-- <head> --><html><head>@</head>"},
        InjectCase{"header_is_not_head", "<html><header></header>", "<html>@<header></header>"},
        InjectCase{"no_head_element", "<!doctype html><html><title>x</title>",
                   "<!doctype html><html>@<title>x</title>"},
        InjectCase{"no_html_element", "<!doctype html>\n<title>x</title>", "<!doctype html>\n@<title>x</title>"},
        InjectCase{"body_only", "<body>hi</body>", "@<body>hi</body>"}, InjectCase{"empty", "", "@"},
        InjectCase{"unterminated_tag", "<html><head", "<html>@<head"}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(InjectPolicyEscapeTest, PolicyTextIsEscapedAsAnAttribute) {
    // Double quotes, less-than, greater-than and ampersands become entities, while single quotes
    // stay as they are because the attribute is double-quoted.
    EXPECT_EQ(inject_policy("<head>", "a\"b<c>&'d'"),
              "<head><meta http-equiv=\"Content-Security-Policy\" content=\"a&quot;b&lt;c&gt;&amp;'d'\">");
}

}  // namespace
}  // namespace vorna
