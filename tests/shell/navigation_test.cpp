// The navigation guard on URLs as the engine's parser gives them.
#include <gtest/gtest.h>

#include <QUrl>

#include "framework/qt/web_window.h"
#include "main/navigation.h"

namespace vorna {
namespace {

// Each URL is parsed by QUrl first and reduced with navigation_target before allow_navigation sees
// it, so the cases test the parser's normalized form.
bool allowed(const char* url) { return allow_navigation(qt::navigation_target(QUrl(QString::fromUtf8(url)))); }

// Scheme app with host localhost is admitted whatever the case of scheme and host, the port, path,
// query, fragment, or whether the page exists.
TEST(AllowNavigation, AdmitsTheEmbeddedContentOnAnyPathAndPort) {
    for (const char* url :
         {"app://localhost/index.html", "app://localhost/", "app://LOCALHOST/other.html",
          "APP://localhost/index.html#x", "app://localhost:8080/a?b=c", "app://localhost/missing.html"}) {
        EXPECT_TRUE(allowed(url)) << url;
    }
}

// Lookalike hosts, user info, other schemes, app URLs with no host, and the http and https forms
// of app.localhost are all refused.
TEST(AllowNavigation, RefusesEveryOtherOrigin) {
    for (const char* url :
         {"http://127.0.0.1:8787/api/state", "http://localhost:8787/", "https://example.com/",
          "http://app.localhost.evil.com/", "http://evilapp.localhost/", "http://app.localhostx/",
          "http://xapp.localhost/", "app://localhost.evil/", "app://evil.localhost/", "app://localhostx/",
          "app://user@evil/", "http://app.localhost@evil.com/", "file:///etc/passwd",
          "data:text/html,<script>1</script>", "javascript:alert(1)", "about:blank", "ftp://app.localhost/",
          "ipc://localhost/", "http://ipc.localhost/", "ws://app.localhost/", "qrc:///index.html", "app:index.html",
          "app:///index.html", "http:///app.localhost",
          // the http(s) form of the origin: nothing serves it on this shell, and *.localhost is 127.0.0.1
          "http://app.localhost/", "https://app.localhost/index.html", "http://APP.localhost:8787/x",
          "http://user:pw@app.localhost/", "https://app.localhost:443/"}) {
        EXPECT_FALSE(allowed(url)) << url;
    }
}

}  // namespace
}  // namespace vorna
