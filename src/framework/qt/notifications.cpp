#include "framework/qt/notifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

namespace vorna::qt {
namespace {

QString to_q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

FrameworkStatus send_notification(std::string_view app_name, std::string_view desktop_entry, std::string_view title,
                                  std::string_view body) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::unexpected(FrameworkError{"no session bus for notifications"});
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), to_q(desktop_entry));
    call << to_q(app_name) << 0u << QString() << to_q(title) << to_q(body) << QStringList() << hints << -1;
    if (!bus.send(call)) return std::unexpected(FrameworkError{"the notification could not be sent"});
    return {};
}

}  // namespace vorna::qt
