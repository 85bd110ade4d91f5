// Daemon text reaches a notification as text: no markup, no hidden controls, a bounded length.
#include <gtest/gtest.h>

#include <string>

#include "framework/qt/notification_text.h"
#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {
namespace {

using namespace std::string_literals;

struct Case {
    std::string in;
    std::string title;       // as notification_title gives it
    std::string body;        // as notification_body gives it for a server that reads markup
    std::string plain_body;  // and for one that does not
};

const Case cases[] = {
    {"VORNA-1: critical finding", "VORNA-1: critical finding", "VORNA-1: critical finding",
     "VORNA-1: critical finding"},
    {"<a href='https://elsewhere'>open</a>", "<a href='https://elsewhere'>open</a>",
     "&lt;a href='https://elsewhere'&gt;open&lt;/a&gt;", "<a href='https://elsewhere'>open</a>"},
    {"<img src='file:///usr/share/icons/x.png'>", "<img src='file:///usr/share/icons/x.png'>",
     "&lt;img src='file:///usr/share/icons/x.png'&gt;", "<img src='file:///usr/share/icons/x.png'>"},
    {"A&B &amp; C", "A&B &amp; C", "A&amp;B &amp;amp; C", "A&B &amp; C"},
    {"two\nlines", "two lines", "two\nlines", "two\nlines"},
    {"crlf\r\nend", "crlf end", "crlf\nend", "crlf\nend"},
    {"tab\there", "tab here", "tab here", "tab here"},
    {"nul\0cut"s, "nulcut", "nulcut", "nulcut"},
    {"bell\a esc\x1b[31m del\x7f", "bell esc[31m del", "bell esc[31m del", "bell esc[31m del"},
    {"c1 \u0085\u009b.", "c1 .", "c1 .", "c1 ."},
    {"line\u2028sep", "line sep", "line\u2028sep", "line\u2028sep"},
    // overrides, embeddings and isolates go; the marks stay
    {"invoice\u202Efdp.exe", "invoicefdp.exe", "invoicefdp.exe", "invoicefdp.exe"},
    {"\u202A\u202B\u202C\u202D|\u2066\u2067\u2068\u2069|", "||", "||", "||"},
    {"\u200Fmark\u200E\u061C", "\u200Fmark\u200E\u061C", "\u200Fmark\u200E\u061C", "\u200Fmark\u200E\u061C"},
    {"bad \xff\xfe utf-8", "bad \uFFFD\uFFFD utf-8", "bad \uFFFD\uFFFD utf-8", "bad \uFFFD\uFFFD utf-8"},
    {"", "", "", ""},
};

TEST(NotificationText, ShowsDaemonTextAsText) {
    for (const Case& c : cases) {
        EXPECT_EQ(notification_title(c.in), to_q(c.title)) << c.in;
        EXPECT_EQ(one_line_text(c.in), to_q(c.title)) << c.in;
        EXPECT_EQ(notification_body(c.in, true), to_q(c.body)) << c.in;
        EXPECT_EQ(notification_body(c.in, false), to_q(c.plain_body)) << c.in;
    }
}

// The tray's texts come cut already: the title's rule, without its cap.
TEST(NotificationText, OneLineTextKeepsEveryShownCharacter) {
    const std::string long_text = std::string(notification_title_chars + 80, 'x') + "\u202E\t|";
    EXPECT_EQ(one_line_text(long_text),
              QString(notification_title_chars + 80, QLatin1Char('x')) + QStringLiteral(" |"));
}

// Characters counted as the text is shown, whole characters only, and escaping after the cut.
TEST(NotificationText, CutsTitleAndBodyOnWholeCharacters) {
    const std::string long_text = std::string(10'000'000, 'x');
    EXPECT_EQ(notification_title(long_text), QString(notification_title_chars, QLatin1Char('x')));
    EXPECT_EQ(notification_body(long_text, true), QString(notification_body_chars, QLatin1Char('x')));

    std::string wide;
    for (std::size_t n = 0; n < notification_body_chars + 5; ++n) wide += "\U0001F600";
    const QString body = notification_body(wide, false);
    EXPECT_EQ(body.size(), static_cast<qsizetype>(notification_body_chars * 2));
    EXPECT_TRUE(body.back().isLowSurrogate());

    const std::string dropped = std::string(500, '\0') + "<" + std::string(notification_body_chars, 'y');
    const QString escaped = notification_body(dropped, true);
    EXPECT_TRUE(escaped.startsWith(QStringLiteral("&lt;yyy")));
    EXPECT_EQ(escaped.size(), static_cast<qsizetype>(notification_body_chars - 1 + 4));
}

}  // namespace
}  // namespace vorna::qt
