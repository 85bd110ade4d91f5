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

// What Qt's own menu shows of an entry text: && is one &, any other & marks the letter after it.
QString shown_by_qt_menu(const QString& entry) {
    QString shown;
    for (qsizetype at = 0; at < entry.size(); ++at) {
        if (entry[at] == QLatin1Char('&') && at + 1 < entry.size()) ++at;
        shown += entry[at];
    }
    return shown;
}

// The dbusmenu label that Qt's D-Bus menu makes of an entry text: its first & turns into the
// mnemonic mark _, unless it is the text's last character.
QString dbus_label_of(const QString& entry) {
    QString label = entry;
    const qsizetype first = label.indexOf(QLatin1Char('&'));
    if (first >= 0 && first < label.size() - 1) label[first] = QLatin1Char('_');
    return label;
}

// What a dbusmenu host shows of a label: __ is one _, any other _ marks the letter after it.
QString shown_by_dbus_host(const QString& label) {
    QString shown;
    for (qsizetype at = 0; at < label.size(); ++at) {
        if (label[at] == QLatin1Char('_') && at + 1 < label.size()) ++at;
        shown += label[at];
    }
    return shown;
}

const char* const entry_texts[] = {
    "A&B",      "&&", "end &", "& start",  "&",       "none", "",    "a_b",   "state_db locked",
    "__init__", "_",  "_&_",   "R&D & QA", "a__b&&c", "&_x",  "x_&", "&&_&&", "VORNA-1 95 · A_B&C",
    "é_😀&",
};

TEST(TrayText, EachMenuShowsTheEntryAsTheText) {
    for (const char* text : entry_texts) {
        const QString shown = QString::fromUtf8(text);
        EXPECT_EQ(shown_by_qt_menu(menu_entry_text(shown, MenuForm::qt_menu)), shown) << text;
        EXPECT_EQ(shown_by_dbus_host(dbus_label_of(menu_entry_text(shown, MenuForm::dbus_menu))), shown) << text;
    }
}

// Over D-Bus the one mark that Qt always makes of a first & goes on that & itself, so no letter of
// the text becomes an access key.
TEST(TrayText, TheDBusLabelMarksNoLetter) {
    const struct {
        const char* in;
        const char* label;
    } cases[] = {
        {"state_db locked", "state__db locked"},
        {"R&D & QA", "R_&D & QA"},
        {"a_b&c", "a__b_&c"},
        {"&&", "_&&"},
        {"none", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dbus_label_of(menu_entry_text(QString::fromUtf8(c.in), MenuForm::dbus_menu)),
                  QString::fromUtf8(c.label))
            << c.in;
    }
}

}  // namespace
}  // namespace vorna::qt
