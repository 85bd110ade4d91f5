/*
 * Checks the application context built from the compiled-in content: the program identity, the
 * fourteen allow/deny permissions and the single grant built from them, the embedded web assets
 * and the script digest placed in their policy, and the default window icon. It also checks that
 * make_app_context rejects configuration or capability text altered in particular ways. Most tests
 * call build_app_context afresh. The malformed cases copy embedded_content, edit one text and pass
 * the copy to make_app_context, whose result must then test false.
 */
#include "config/app_context.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <map>
#include <regex>

#include "api/program_identifier.h"
#include "config/semantic_version.h"

namespace vorna {
namespace {

// Gives the Content-Security-Policy source for the text: a SHA-256 of its bytes, Base64-encoded by
// EVP_EncodeBlock and wrapped as 'sha256-…'. The 32-byte digest encodes to 44 characters plus a
// terminating NUL, which fits the 64-byte buffer. With the 8-character prefix and the closing
// quote, the result is 53 characters, the length checked later.
std::string hash_source(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    unsigned char encoded[64];
    int length = EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(length)) + "'";
}

TEST(AppContextTest, IdentityIsTheProgramsOwn) {
    AppContext context = build_app_context();
    EXPECT_EQ(context.identity.product_name, "VORNA-1");
    EXPECT_EQ(context.identity.main_binary_name, "vorna-desktop");
    EXPECT_EQ(context.identity.package_name, "vorna-desktop");
    EXPECT_EQ(context.identity.version, "2.0.0");
    EXPECT_EQ(context.identity.identifier, program_identifier);
    EXPECT_EQ(context.identity.description,
              "VORNA desktop: native window, tray and notifications over the local daemon");
    EXPECT_EQ(context.identity.authors, "");
    EXPECT_EQ(context.bundle_icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                                              "icons/128x128@2x.png", "icons/icon.ico"}));
}

TEST(AppContextTest, FourteenPermissionsEachNamingOneCommand) {
    AppContext context = build_app_context();
    // Seven commands, each with one allow and one deny permission, give the fourteen entries.
    ASSERT_EQ(context.permissions.size(), 14u);
    for (std::string command : {"answer_question", "ask_vorna", "daemon_state", "daemon_status", "decide_fix",
                                "run_collector", "score_coach"}) {
        std::string name = command;
        // Permission identifiers use hyphens where command names use underscores, so "decide_fix"
        // is looked up as "allow-decide-fix" and "deny-decide-fix".
        std::replace(name.begin(), name.end(), '_', '-');
        auto find = [&](const std::string& id) {
            return std::find_if(context.permissions.begin(), context.permissions.end(),
                                [&](const Permission& p) { return p.identifier == id; });
        };
        auto allow = find("allow-" + name);
        auto deny = find("deny-" + name);
        ASSERT_NE(allow, context.permissions.end()) << name;
        ASSERT_NE(deny, context.permissions.end()) << name;
        EXPECT_EQ(allow->allow_commands, std::vector<std::string>{command});
        EXPECT_TRUE(allow->deny_commands.empty());
        EXPECT_EQ(deny->deny_commands, std::vector<std::string>{command});
        EXPECT_TRUE(deny->allow_commands.empty());
    }
    ASSERT_EQ(context.grants.size(), 1u);
    EXPECT_EQ(context.grants[0].capability, "main");
    EXPECT_EQ(context.grants[0].windows, std::vector<std::string>{"main"});
    EXPECT_TRUE(context.grants[0].webviews.empty());
    // That is the seven commands above plus two more; the invoke test accepts exactly these seven
    // and the event listen and unlisten commands from the main page.
    EXPECT_EQ(context.grants[0].allowed_commands.size(), 9u);
    EXPECT_TRUE(context.grants[0].denied_commands.empty());
}

TEST(AppContextTest, EmbeddedContentDecompressesAndCarriesTheDigestOfItsScript) {
    AppContext context = build_app_context();
    const auto& content = embedded_content();
    for (const auto& asset : content.assets) {
        // lookup decompresses each entry, and the result must be exactly the size recorded for
        // that entry.
        auto served = context.assets.lookup(asset.path);
        ASSERT_TRUE(served) << asset.path;
        EXPECT_EQ(served->bytes.size(), asset.content_size) << asset.path;
    }
    auto index = context.assets.lookup("/index.html");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->mime_type, "text/html");
    std::smatch match;
    // Takes the src of the first script tag. An optional leading dot is dropped, so
    // "./assets/x.js" yields "/assets/x.js", and a relative "assets/x.js" gets its leading slash
    // on the next line.
    ASSERT_TRUE(std::regex_search(index->bytes, match, std::regex{"<script[^>]*src=\"\\.?(/?[^\"]+)\""}));
    std::string key = match[1].str();
    if (key[0] != '/') key.insert(0, "/");
    auto script = context.assets.lookup(key);
    ASSERT_TRUE(script) << key;
    EXPECT_EQ(script->mime_type, "text/javascript");
    EXPECT_EQ(context.assets.script_digest().size(), 53u);
    // The digest must be that of the served, decompressed script, and the index page's digest list
    // must hold that digest alone.
    EXPECT_EQ(context.assets.script_digest(), hash_source(script->bytes));
    EXPECT_EQ(context.assets.page_digests("/index.html"), std::vector<std::string>{context.assets.script_digest()});
}

// The web build as the program embeds it: the index page, one script bundle, one stylesheet and
// the whole variable UI font, and nothing else (a split bundle or a font subset shows up here).
TEST(AppContextTest, BuiltAssetTableHoldsThePageOneScriptOneStylesheetAndTheWholeFont) {
    struct Kind {
        std::string pattern;
        std::string mime_type;
    };
    const std::vector<Kind> kinds{
        {"/index\\.html", "text/html"},
        {"/assets/index-[A-Za-z0-9_-]+\\.js", "text/javascript"},
        {"/assets/index-[A-Za-z0-9_-]+\\.css", "text/css"},
        {"/assets/InterVariable-[A-Za-z0-9_-]+\\.woff2", "font/woff2"},
    };
    const auto& assets = embedded_content().assets;
    std::vector<std::string> keys;
    for (const auto& asset : assets) keys.emplace_back(asset.path);
    // The count must equal the number of kinds exactly, so any extra file fails here with every
    // key printed.
    ASSERT_EQ(assets.size(), kinds.size()) << testing::PrintToString(keys);

    std::map<std::string, std::string> key_of_kind;
    for (const auto& kind : kinds) {
        auto matches = [&](const EmbeddedAsset& asset) {
            return std::regex_match(std::string{asset.path}, std::regex{kind.pattern});
        };
        auto found = std::find_if(assets.begin(), assets.end(), matches);
        ASSERT_NE(found, assets.end()) << kind.pattern << " in " << testing::PrintToString(keys);
        // Each pattern must match exactly one asset, and key_of_kind records that asset's path
        // under its MIME type for the checks below.
        EXPECT_EQ(std::count_if(assets.begin(), assets.end(), matches), 1) << kind.pattern;
        EXPECT_EQ(found->mime_type, kind.mime_type) << found->path;
        key_of_kind[kind.mime_type] = found->path;
    }

    const auto& font = *std::find_if(assets.begin(), assets.end(),
                                     [&](const EmbeddedAsset& a) { return a.path == key_of_kind["font/woff2"]; });
    EXPECT_EQ(font.content_size, 352'240u);

    AppContext context = build_app_context();
    auto index = context.assets.lookup("/index.html");
    ASSERT_TRUE(index);
    // The page must reference the hashed file names exactly as built, as a module script and as a
    // stylesheet, both with crossorigin.
    EXPECT_NE(index->bytes.find("<script type=\"module\" crossorigin src=\"" + key_of_kind["text/javascript"] + "\">"),
              std::string::npos)
        << index->bytes;
    EXPECT_NE(index->bytes.find("<link rel=\"stylesheet\" crossorigin href=\"" + key_of_kind["text/css"] + "\">"),
              std::string::npos)
        << index->bytes;

    // the font is declared once, under its family name, from the embedded file
    auto stylesheet = context.assets.lookup(key_of_kind["text/css"]);
    ASSERT_TRUE(stylesheet);
    const std::string& css = stylesheet->bytes;
    auto face = css.find("@font-face");
    ASSERT_NE(face, std::string::npos);
    EXPECT_EQ(css.find("@font-face", face + 1), std::string::npos);
    // The declaration runs from "@font-face" up to, but not including, its first closing brace. It
    // must name InterVariable as the family (quotes optional), normal style, the 100 to 900 weight
    // range, swap display and a url of the embedded font's path.
    std::string declaration = css.substr(face, css.find('}', face) - face);
    const std::string properties[] = {"font-family:\\s*\"?InterVariable\"?;", "font-style:\\s*normal",
                                      "font-weight:\\s*100 900", "font-display:\\s*swap",
                                      "src:\\s*url\\(\"?" + key_of_kind["font/woff2"] + "\"?\\)"};
    for (const auto& property : properties)
        EXPECT_TRUE(std::regex_search(declaration, std::regex{property})) << property << " in " << declaration;
}

TEST(AppContextTest, DefaultWindowIconIsTheStandardSizeWithTransparentCorners) {
    AppContext context = build_app_context();
    ASSERT_TRUE(context.default_window_icon);
    const RgbaPicture& icon = *context.default_window_icon;
    ASSERT_EQ(icon.width, 32u);
    ASSERT_EQ(icon.height, 32u);
    ASSERT_EQ(icon.rgba.size(), 32u * 32u * 4u);
    // rgba[3] is the alpha byte of the first pixel, which must be fully transparent.
    EXPECT_EQ(icon.rgba[3], 0) << "top-left corner";
    // The pixel at row 16, column 16 starts at byte (16 × 32 + 16) × 4 = 2112. Each colour channel
    // may differ from the expected value by up to 8, but alpha must be fully opaque.
    const std::uint8_t* centre = &icon.rgba[(16 * 32 + 16) * 4];
    EXPECT_NEAR(centre[0], 0xe2, 8);
    EXPECT_NEAR(centre[1], 0xe8, 8);
    EXPECT_NEAR(centre[2], 0xf0, 8);
    EXPECT_EQ(centre[3], 0xff);
}

// The compiled-in content with its configuration text replaced.
struct Variant {
    const char* name;
    std::string from, to;
};

class MalformedConfigTest : public ::testing::TestWithParam<Variant> {};

TEST_P(MalformedConfigTest, IsAnError) {
    EmbeddedContent content = embedded_content();
    std::string config{content.app_config};
    // Only the first occurrence of from is replaced, and the assertion keeps a case from passing
    // just because its text was absent.
    auto at = config.find(GetParam().from);
    ASSERT_NE(at, std::string::npos) << GetParam().from;
    config.replace(at, GetParam().from.size(), GetParam().to);
    content.app_config = config;
    // A rejected configuration makes make_app_context return a result that tests false.
    EXPECT_FALSE(make_app_context(content));
}

// The edits are: a two-part version, a leading zero, a number where text is expected, a renamed
// product_name key, an extra capability name, a policy given as an array, and an opening brace
// turned into a bracket. The lambda names each instance after its variant.
INSTANTIATE_TEST_SUITE_P(Configs, MalformedConfigTest,
                         ::testing::Values(Variant{"short_version", "\"2.0.0\"", "\"2.0\""},
                                           Variant{"leading_zero", "\"2.0.0\"", "\"02.0.0\""},
                                           Variant{"version_not_text", "\"2.0.0\"", "2"},
                                           Variant{"no_product_name", "\"product_name\"", "\"product\""},
                                           Variant{"unknown_capability", "[\"main\"]", "[\"main\", \"extra\"]"},
                                           Variant{"policy_not_text", "\"'self' data:\"", "[]"},
                                           Variant{"broken_json", "{", "["}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(MalformedCapabilityTest, AMalformedWindowPatternIsAnError) {
    EmbeddedContent content = embedded_content();
    std::string text{content.capabilities[0].text};
    // The 8 characters of ["main"] become [""], an empty window pattern, which must make the build
    // fail.
    text.replace(text.find("[\"main\"]"), 8, "[\"\"]");
    EmbeddedText capability{content.capabilities[0].name, text};
    // The span points at the local capability, which lives until the end of the test and so past
    // the make_app_context call.
    content.capabilities = std::span<const EmbeddedText>{&capability, 1};
    EXPECT_FALSE(make_app_context(content));
}

// The rejected forms show the rules. A version is exactly three dot-separated numbers with no
// leading zeros and no prefix or surrounding space. A pre-release or build part after "-" or "+"
// must be non-empty and have no empty identifiers, and a numeric pre-release identifier may not
// have a leading zero.
TEST(SemanticVersionTest, AcceptsOnlyWellFormedVersions) {
    for (std::string_view good : {"2.0.0", "0.0.0", "10.20.30", "1.0.0-alpha.1", "1.0.0+build.5", "1.0.0-rc.1+x-y"})
        EXPECT_TRUE(is_semantic_version(good)) << good;
    for (std::string_view bad : {"", "2", "2.0", "2.0.0.0", "02.0.0", "2.00.0", "2.0.x", "v2.0.0", "2.0.0-", "2.0.0+",
                                 "2.0.0-01", "2.0.0-a..b", " 2.0.0", "-1.0.0"})
        EXPECT_FALSE(is_semantic_version(bad)) << bad;
}

}  // namespace
}  // namespace vorna
