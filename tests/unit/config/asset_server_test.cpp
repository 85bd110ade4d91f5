/*
 * Exercises AssetServer on a small hand-made table of Brotli-compressed entries. lookup
 * decompresses the entry for an exact path and checks its recorded size. page_digests and
 * policy_for combine the bundle digest with each page's own digests into policy text, and serve
 * injects that policy into HTML pages. The fixture compresses each text at setup, and every test
 * builds its server only after its own changes to the table.
 */
#include "config/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>

using namespace std::string_view_literals;

namespace vorna {
namespace {

std::vector<unsigned char> compress(std::string_view text) {
    // BrotliEncoderMaxCompressedSize bounds the output, and the 16 extra bytes are slack. On
    // return, size holds the number of bytes written, and the vector is cut to that length.
    std::size_t size = BrotliEncoderMaxCompressedSize(text.size()) + 16;
    std::vector<unsigned char> out(size);
    EXPECT_TRUE(BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                      reinterpret_cast<const uint8_t*>(text.data()), &size, out.data()));
    out.resize(size);
    return out;
}

// A small table in the shape the build generates.
class AssetServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        add("/index.html", "text/html", page_html);
        add("/assets/app.js", "text/javascript", "console.log(1);\n");
        add("/empty.txt", "text/plain", "");
        // content_ takes assets_ as it stands, so a test that adds entries must assign it again,
        // as the corrupt-entry test does.
        content_.assets = assets_;
        content_.script_digest = "'sha256-bundle'";
        content_.page_digests = pages_;
    }

    void add(std::string_view path, std::string_view mime, std::string_view text) {
        // A deque keeps earlier elements in place when more are pushed, so entries added before
        // still refer to valid bytes.
        stored_.push_back(compress(text));
        assets_.push_back({path, mime, stored_.back(), text.size()});
    }

    static constexpr std::string_view page_html =
        "<!doctype html><html><head><title>t</title></head><body></body></html>";
    std::deque<std::vector<unsigned char>> stored_;
    std::vector<EmbeddedAsset> assets_;
    std::string_view inline_digests_[1] = {"'sha256-inline'"};
    // index.html has no digests of its own, while other.html has one.
    std::vector<EmbeddedPageDigests> pages_{{"/index.html", {}}, {"/other.html", inline_digests_}};
    EmbeddedContent content_;
    ContentSecurityPolicy policy_{{"default-src", "'self'"}, {"script-src", "'self'"}};
};

TEST_F(AssetServerTest, LookupGivesTheDecompressedEntryForItsExactKey) {
    AssetServer server{content_, policy_};
    auto page = server.lookup("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mime_type, "text/html");
    EXPECT_EQ(page->bytes, page_html);
    auto script = server.lookup("/assets/app.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->mime_type, "text/javascript");
    EXPECT_EQ(script->bytes, "console.log(1);\n");
    auto empty = server.lookup("/empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->bytes, "");
}

TEST_F(AssetServerTest, LookupOfAnyOtherPathGivesNothing) {
    AssetServer server{content_, policy_};
    // No normalisation happens, so each of these misses: a change of case, a query, a fragment, a
    // trailing or doubled slash, a dot segment, a truncated name and a trailing NUL. The "sv"
    // literal keeps the NUL inside the path's length.
    for (std::string_view path : std::initializer_list<std::string_view>{
             "", "/", "index.html", "/index.html/", "/INDEX.HTML", "/index.html?x=1", "/index.html#top", "//index.html",
             "/assets/../index.html", "/assets/app.j", "/assets/app.js\0"sv}) {
        SCOPED_TRACE(std::string{path});
        EXPECT_FALSE(server.lookup(path));
    }
}

TEST_F(AssetServerTest, CorruptOrMisSizedEntryGivesNothing) {
    std::vector<unsigned char> garbage{1, 2, 3, 4, 5};
    assets_.push_back({"/garbage.js", "text/javascript", garbage, 5});
    // Both reuse the valid stream for app.js, which decompresses to 16 bytes, but declare sizes of
    // 3 and 100, so a size that is off in either direction is refused.
    assets_.push_back({"/short.js", "text/javascript", stored_[1], 3});
    assets_.push_back({"/long.js", "text/javascript", stored_[1], 100});
    content_.assets = assets_;
    AssetServer server{content_, policy_};
    EXPECT_FALSE(server.lookup("/garbage.js"));
    EXPECT_FALSE(server.lookup("/short.js"));
    EXPECT_FALSE(server.lookup("/long.js"));
}

TEST_F(AssetServerTest, PageDigestsAreTheScriptDigestThenThePagesOwn) {
    AssetServer server{content_, policy_};
    // The bundle digest comes first, then the page's own. policy_for appends both to script-src
    // and joins the directives with "; ".
    EXPECT_EQ(server.page_digests("/index.html"), std::vector<std::string>{"'sha256-bundle'"});
    EXPECT_EQ(server.page_digests("/other.html"), (std::vector<std::string>{"'sha256-bundle'", "'sha256-inline'"}));
    EXPECT_EQ(server.policy_for("/other.html"),
              "default-src 'self'; script-src 'self' 'sha256-bundle' 'sha256-inline'");
    // With an empty script digest nothing is prepended, so a page without digests of its own gets
    // an empty list.
    content_.script_digest = {};
    AssetServer without_bundle{content_, policy_};
    EXPECT_EQ(without_bundle.page_digests("/other.html"), std::vector<std::string>{"'sha256-inline'"});
    EXPECT_TRUE(without_bundle.page_digests("/index.html").empty());
}

TEST_F(AssetServerTest, ServeInjectsThePolicyIntoHtmlOnly) {
    AssetServer server{content_, policy_};
    // The meta element goes right after the opening head tag. The script is served byte for byte,
    // and an unknown path gives nothing.
    auto page = server.serve("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bytes,
              "<!doctype html><html><head><meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; "
              "script-src 'self' 'sha256-bundle'\"><title>t</title></head><body></body></html>");
    EXPECT_EQ(server.serve("/assets/app.js")->bytes, "console.log(1);\n");
    EXPECT_FALSE(server.serve("/missing.html"));
}

}  // namespace
}  // namespace vorna
