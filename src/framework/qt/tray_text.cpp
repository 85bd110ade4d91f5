#include "framework/qt/tray_text.h"

#include "framework/qt/utf8_qstring.h"

namespace vorna::qt {

QString tooltip_markup(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString menu_entry_text(std::string_view text) {
    QString entry = to_q(text);
    entry.replace(QLatin1Char('&'), QLatin1String("&&"));
    return entry;
}

}  // namespace vorna::qt
