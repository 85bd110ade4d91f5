#include "framework/qt/notification_text.h"

#include <limits>

#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {
namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The embeddings, overrides and isolates: each reorders the text after it, so a file name can
// read backwards. The marks (U+200E, U+200F, U+061C) only settle neutral characters and stay.
bool is_bidi_control(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// Characters that end a line, where a title has one.
bool breaks_line(char32_t c) { return c == '\n' || c == 0x2028 || c == 0x2029; }

void append(QString& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(static_cast<char16_t>(c));
    }
}

// The text as shown: at most `max_chars` characters after the filtering, never half of one.
QString shown_text(std::string_view text, std::size_t max_chars, bool one_line) {
    const QString in = to_q(text);
    QString out;
    std::size_t count = 0;
    for (qsizetype at = 0; at < in.size() && count < max_chars;) {
        char32_t c = in[at].unicode();
        if (in[at].isHighSurrogate() && at + 1 < in.size() && in[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(in[at], in[at + 1]);
            ++at;
        }
        ++at;
        if (c == '\t' || (one_line && breaks_line(c))) c = ' ';
        if ((is_control(c) && c != '\n') || is_bidi_control(c)) continue;
        append(out, c);
        ++count;
    }
    return out;
}

}  // namespace

QString notification_title(std::string_view text) { return shown_text(text, notification_title_chars, true); }

QString one_line_text(std::string_view text) { return shown_text(text, std::numeric_limits<std::size_t>::max(), true); }

QString notification_body(std::string_view text, bool markup) {
    QString body = shown_text(text, notification_body_chars, false);
    if (markup) {
        body.replace(QLatin1Char('&'), QLatin1String("&amp;"));
        body.replace(QLatin1Char('<'), QLatin1String("&lt;"));
        body.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    }
    return body;
}

}  // namespace vorna::qt
