// The tray's texts are shown as the daemon sent them, character for character.
#include <gtest/gtest.h>

#include <QTextDocument>

#include "framework/qt/tray_text.h"

namespace vorna::qt {
namespace {

const char* const texts[] = {
    "VORNA-1 95 · A",
    "VORNA-1 95 · <img src='file:///usr/share/icons/hicolor/48x48/apps/x.png' width=1200 height=700>",
    "<b>bold</b> and <a href='https://elsewhere'>a link</a>",
    "&lt;b&gt; as typed",
    "A&B && C &",
    "two  spaces,   three",
    "  leading and trailing  ",
    "VORNA-1 could not build its summary (disk\nfull)",
    "\u202Eexe.fdp",
};

TEST(TrayText, TooltipMarkupIsDrawnAsTheText) {
    for (const char* text : texts) {
        const QString plain = QString::fromUtf8(text);
        const QString markup = tooltip_markup(plain);
        EXPECT_TRUE(Qt::mightBeRichText(markup)) << text;  // so the tooltip does not guess
        QTextDocument drawn;
        drawn.setHtml(markup);
        EXPECT_EQ(drawn.toPlainText(), plain) << text;
        EXPECT_FALSE(drawn.toPlainText().contains(QChar::ObjectReplacementCharacter)) << text;  // no picture
    }
}

TEST(TrayText, MenuEntryDoublesEveryAmpersand) {
    const struct {
        const char* in;
        const char* entry;
    } cases[] = {
        {"A&B", "A&&B"}, {"&&", "&&&&"}, {"end &", "end &&"}, {"none", "none"}, {"", ""}, {"a_b", "a_b"},
    };
    for (const auto& c : cases) EXPECT_EQ(menu_entry_text(c.in), QString::fromUtf8(c.entry)) << c.in;
}

}  // namespace
}  // namespace vorna::qt
