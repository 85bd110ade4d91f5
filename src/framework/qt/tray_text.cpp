#include "framework/qt/tray_text.h"

namespace vorna::qt {

QString tooltip_markup(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString menu_entry_text(const QString& shown, MenuForm form) {
    QString entry = shown;
    if (form == MenuForm::qt_menu) {
        entry.replace(QLatin1Char('&'), QLatin1String("&&"));
        return entry;
    }
    entry.replace(QLatin1Char('_'), QLatin1String("__"));
    // Qt makes a mark of the first & whatever follows it: doubled, the mark falls on that & itself,
    // which the host then shows as it is, and no letter becomes an access key
    if (const qsizetype first = entry.indexOf(QLatin1Char('&')); first >= 0) entry.insert(first, QLatin1Char('&'));
    return entry;
}

}  // namespace vorna::qt
