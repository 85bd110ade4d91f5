// The page scripts as the program puts them into its pages: the files byte for byte, the bridge's
// names written in place of its one placeholder, the embedded origin's guard.
#include <gtest/gtest.h>

#include <QFile>
#include <QWebEngineScript>

#include "framework/qt/bridge.h"
#include "framework/qt/page_scripts.h"
#include "framework/qt/utf8_qstring.h"
#include "framework/qt/web_window.h"

namespace vorna::qt {
namespace {

// Reads the script from VORNA_PAGE_SCRIPTS_DIR when the test runs, so the comparison is against
// the file on disk; a failed open is reported with the name and yields an empty string, which then
// fails the comparison.
QString file_text(const char* name) {
    QFile file(QStringLiteral(VORNA_PAGE_SCRIPTS_DIR "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

TEST(PageScripts, AreTheFilesAsWritten) {
    for (const auto& [name, text] :
         {std::pair{"bridge.js", bridge_page_script}, std::pair{"no-webrtc.js", no_webrtc_page_script},
          std::pair{"storage-warm-up.js", storage_warm_up_page_script}}) {
        // An empty embedded text would match an empty read from a missing file, so emptiness is
        // ruled out first.
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(to_q(text), file_text(name)) << name;
    }
}

TEST(PageScripts, TheBridgeGetsTheNativeNamesInPlaceOfItsPlaceholder) {
    const QString script = bridge_user_script();
    const QString placeholder = to_q(bridge_names_placeholder);
    // With exactly one occurrence, the expected runtime built below has one spot replaced, and the
    // absence check on the finished script shows the substitution happened.
    ASSERT_EQ(to_q(bridge_page_script).count(placeholder), 1);
    EXPECT_FALSE(script.contains(placeholder));
    QString runtime = to_q(bridge_page_script);
    runtime.replace(
        placeholder,
        QStringLiteral(R"({"listen":"event|listen","object":"__vorna_native","unlisten":"event|unlisten"})"));
    EXPECT_TRUE(script.contains(runtime));
    // beside the channel library, in a function of their own
    EXPECT_TRUE(script.startsWith(QStringLiteral("(function () {\n'use strict';\n")));
    EXPECT_TRUE(script.contains(QStringLiteral("QWebChannel")));
    // The library's text must come before the runtime's inside the shared function.
    EXPECT_LT(script.indexOf(QStringLiteral("QWebChannel")), script.indexOf(runtime));
    EXPECT_TRUE(script.endsWith(QStringLiteral("\n})();\n")));
}

TEST(PageScripts, OnlyTheWebRtcRemovalReachesOtherOriginsAndFrames) {
    const QString origin = QStringLiteral("app://localhost");
    // Wrapped scripts run only in the top frame of this origin; the test appends the closing brace
    // itself to each guarded source.
    const QString guard = QStringLiteral("if (window === window.top && location.origin === 'app://localhost') {\n");
    const auto scripts = document_start_scripts(origin);
    ASSERT_EQ(scripts.size(), 3);
    const QString sources[] = {to_q(no_webrtc_page_script), guard + bridge_user_script() + QStringLiteral("}\n"),
                               guard + to_q(storage_warm_up_page_script) + QStringLiteral("}\n")};
    // Indexed like the list document_start_scripts returns: the WebRTC removal comes first and is
    // the only one injected into subframes.
    const bool on_subframes[] = {true, false, false};
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        EXPECT_EQ(scripts[i].sourceCode(), sources[i]) << scripts[i].name().toStdString();
        EXPECT_EQ(scripts[i].runsOnSubFrames(), on_subframes[i]) << scripts[i].name().toStdString();
        EXPECT_EQ(scripts[i].injectionPoint(), QWebEngineScript::DocumentCreation);
        EXPECT_EQ(scripts[i].worldId(), QWebEngineScript::MainWorld);
    }
}

}  // namespace
}  // namespace vorna::qt
