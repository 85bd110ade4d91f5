#include "framework/qt/tray_text.h"

namespace vorna::qt {

QString tooltip_markup(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString menu_entry_text(std::string_view text) {
    QString entry = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    entry.replace(QLatin1Char('&'), QLatin1String("&&"));
    return entry;
}

}  // namespace vorna::qt
